// Graphics-state and colour operators of the interpreter.

#include "pdf/content/CPDFDeviceColorSpaces.h"
#include "pdf/content/CPDFInterpreter.h"
#include "pdf/content/CPDFPattern.h"
#include "pdf/content/ContentLimits.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

namespace {

// The colour a space starts with when selected: black for the device spaces, full tint for
// spot colourants, index 0 for palettes. (All zeros would make DeviceCMYK start white.)
CPDFColor initialColor(const CPDFColorSpace& space) {
  CPDFColor color{};
  switch (space.mode()) {
    case CPDFColorSpaceMode::DeviceCMYK:
      color[3] = 1;
      break;
    case CPDFColorSpaceMode::Separation:
    case CPDFColorSpaceMode::DeviceN:
      // Each colourant of the space starts at tint 1.
      for (int i = 0; i < space.componentCount(); ++i) {
        color[i] = 1;
      }
      break;
    default:
      break;
  }
  return color;
}

}  // namespace

// Beyond kMaxSaveDepth a "q" is only counted, not performed. It is reported once per run of skips,
// while the counter is still 0. The counted saves are consumed by the next "Q"s, so pairs stay
// matched.
void CPDFInterpreter::opSave(CPDFObject*, int) {
  if (state_->saveDepth() >= kMaxSaveDepth) {
    if (skippedSaves_ == 0) {
      reportError(pos(), "Graphics state saved more than %d deep", kMaxSaveDepth);
    }
    ++skippedSaves_;
    return;
  }
  out_.saveState(*state_);
  state_ = CPDFGraphicsState::save(std::move(state_));
}

void CPDFInterpreter::opRestore(CPDFObject*, int) {
  // A "Q" first cancels a skipped "q" and leaves the state as it is.
  if (skippedSaves_ > 0) {
    --skippedSaves_;
    return;
  }
  // saveFloor_ is the depth that drawFormContent recorded for the form being drawn, and 0 outside
  // forms. A "Q" at or below it is refused.
  if (saveFloor_ > 0 && state_->saveDepth() <= saveFloor_) {
    // A form's extra Q would pop the states of the content that drew it.
    reportError(pos(), "Unbalanced 'Q' in form");
    out_.restoreState(*state_);
    return;
  }
  state_ = CPDFGraphicsState::restore(std::move(state_));
  out_.restoreState(*state_);
}

// "cm" concatenates the matrix onto the CTM, and the device receives the new state together with
// the matrix that changed it. Text placement depends on the CTM, so the font is marked changed and
// the device is told before the next string.
void CPDFInterpreter::opConcat(CPDFObject* args, int) {
  CPDFMatrix m{args[0].getNum(), args[1].getNum(), args[2].getNum(),
               args[3].getNum(), args[4].getNum(), args[5].getNum()};
  state_->concatCTM(m);
  out_.ctmChanged(*state_, m);
  fontChanged_ = true;
}

void CPDFInterpreter::opSetDash(CPDFObject* args, int) {
  const CPDFObject& array = args[0];
  // Entries past kMaxDashLength are dropped; the phase is the second operand.
  int n = array.arrayCount();
  if (n > kMaxDashLength) {
    reportError(pos(), "Dash array has %d entries; only the first %d are kept", n, kMaxDashLength);
    n = kMaxDashLength;
  }
  std::vector<double> dash;
  dash.reserve(n);
  for (int i = 0; i < n; ++i) {
    // A non-numeric element reads as 0.
    dash.push_back(array.arrayGet(i).getNum());
  }
  state_->setLineDash(std::move(dash), args[1].getNum());
  out_.lineDashChanged(*state_);
}

void CPDFInterpreter::opSetFlat(CPDFObject* args, int) {
  double v = args[0].getNum();
  // Truncated to an integer; out-of-range values are held at the int's limits.
  state_->setFlatness(v >= 2147483647.0    ? 2147483647
                      : v <= -2147483648.0 ? INT32_MIN
                                           : static_cast<int>(v));
  out_.flatnessChanged(*state_);
}

void CPDFInterpreter::opSetLineJoin(CPDFObject* args, int) {
  state_->setLineJoin(args[0].getInt());
  out_.lineJoinChanged(*state_);
}

void CPDFInterpreter::opSetLineCap(CPDFObject* args, int) {
  state_->setLineCap(args[0].getInt());
  out_.lineCapChanged(*state_);
}

void CPDFInterpreter::opSetMiterLimit(CPDFObject* args, int) {
  state_->setMiterLimit(args[0].getNum());
  out_.miterLimitChanged(*state_);
}

void CPDFInterpreter::opSetLineWidth(CPDFObject* args, int) {
  state_->setLineWidth(args[0].getNum());
  out_.lineWidthChanged(*state_);
}

// Only the fill opacity (ca) and stroke opacity (CA) are read; other keys have no effect. A key
// that is missing or not a number leaves that opacity as it was.
void CPDFInterpreter::opSetExtGState(CPDFObject* args, int) {
  const std::string& name = args[0].getName();
  CPDFObject gs = res_->lookupExtGState(name);
  if (gs.isNull()) {
    reportError(pos(), "ExtGState '%s' is unknown", name.c_str());
    return;
  }
  if (!gs.isDict()) {
    reportError(pos(), "ExtGState '%s' is wrong type", name.c_str());
    return;
  }
  CPDFObject ca = gs.dictLookup("ca");
  if (ca.isNum()) {
    state_->setFillOpacity(ca.getNum());
    out_.fillOpacityChanged(*state_);
  }
  CPDFObject CA = gs.dictLookup("CA");
  if (CA.isNum()) {
    state_->setStrokeOpacity(CA.getNum());
    out_.strokeOpacityChanged(*state_);
  }
}

// "ri" is accepted and has no effect.
void CPDFInterpreter::opSetRenderingIntent(CPDFObject*, int) {}

// --- colour

void CPDFInterpreter::setDeviceColor(bool fill, std::unique_ptr<CPDFColorSpace> space,
                                     CPDFObject* args, int count) {
  // Components past count stay 0. Any pattern is cleared because the new device space replaces a
  // pattern space.
  CPDFColor color{};
  for (int i = 0; i < count; ++i) {
    color[i] = args[i].getNum();
  }
  if (fill) {
    state_->setFillPattern(nullptr);
    state_->setFillColorSpace(std::move(space));
    state_->setFillColor(color);
    out_.fillColorChanged(*state_);
  } else {
    state_->setStrokePattern(nullptr);
    state_->setStrokeColorSpace(std::move(space));
    state_->setStrokeColor(color);
    out_.strokeColorChanged(*state_);
  }
}

void CPDFInterpreter::opSetFillGray(CPDFObject* args, int count) {
  setDeviceColor(true, std::make_unique<CPDFDeviceGrayColorSpace>(), args, count);
}
void CPDFInterpreter::opSetStrokeGray(CPDFObject* args, int count) {
  setDeviceColor(false, std::make_unique<CPDFDeviceGrayColorSpace>(), args, count);
}
void CPDFInterpreter::opSetFillRGB(CPDFObject* args, int count) {
  setDeviceColor(true, std::make_unique<CPDFDeviceRGBColorSpace>(), args, count);
}
void CPDFInterpreter::opSetStrokeRGB(CPDFObject* args, int count) {
  setDeviceColor(false, std::make_unique<CPDFDeviceRGBColorSpace>(), args, count);
}
void CPDFInterpreter::opSetFillCMYK(CPDFObject* args, int count) {
  setDeviceColor(true, std::make_unique<CPDFDeviceCMYKColorSpace>(), args, count);
}
void CPDFInterpreter::opSetStrokeCMYK(CPDFObject* args, int count) {
  setDeviceColor(false, std::make_unique<CPDFDeviceCMYKColorSpace>(), args, count);
}

// The name is looked up in the resources; if it is not there, the name object itself is parsed, as
// a device space name would be. If parsing fails, the old space stays. Either way the pattern is
// cleared and the colour reset to the space's initial colour.
void CPDFInterpreter::setColorSpace(bool fill, const CPDFObject& name) {
  CPDFObject found = res_->lookupColorSpace(name.getName());
  std::unique_ptr<CPDFColorSpace> space =
      CPDFColorSpace::parse(found.isNull() ? name : found, 0, &context_.colors);
  if (fill) {
    state_->setFillPattern(nullptr);
    if (space) {
      state_->setFillColorSpace(std::move(space));
    } else {
      reportError(pos(), "Bad color space (fill)");
    }
    state_->setFillColor(initialColor(state_->fillColorSpace()));
    out_.fillColorChanged(*state_);
  } else {
    state_->setStrokePattern(nullptr);
    if (space) {
      state_->setStrokeColorSpace(std::move(space));
    } else {
      reportError(pos(), "Bad color space (stroke)");
    }
    state_->setStrokeColor(initialColor(state_->strokeColorSpace()));
    out_.strokeColorChanged(*state_);
  }
}

void CPDFInterpreter::opSetFillColorSpace(CPDFObject* args, int) {
  setColorSpace(true, args[0]);
}
void CPDFInterpreter::opSetStrokeColorSpace(CPDFObject* args, int) {
  setColorSpace(false, args[0]);
}

// "sc" sets components in the current space without changing the space; count components are read
// and the rest stay 0.
void CPDFInterpreter::opSetFillColor(CPDFObject* args, int count) {
  CPDFColor color{};
  for (int i = 0; i < count; ++i) {
    color[i] = args[i].getNum();
  }
  state_->setFillPattern(nullptr);
  state_->setFillColor(color);
  out_.fillColorChanged(*state_);
}

void CPDFInterpreter::opSetStrokeColor(CPDFObject* args, int count) {
  CPDFColor color{};
  for (int i = 0; i < count; ++i) {
    color[i] = args[i].getNum();
  }
  state_->setStrokePattern(nullptr);
  state_->setStrokeColor(color);
  out_.strokeColorChanged(*state_);
}

// Up to four numeric operands become components, and non-numeric ones read as 0. In a pattern
// space the last operand, a name, selects the pattern, and any numbers before it are components.
// For example, "0.5 /P1 scn" has count 2, so color[0] = 0.5 and pattern P1 is selected.
void CPDFInterpreter::setColorN(bool fill, CPDFObject* args, int count) {
  const CPDFColorSpace& space = fill ? state_->fillColorSpace() : state_->strokeColorSpace();
  CPDFColor color{};
  for (int i = 0; i < count && i < 4; ++i) {
    if (args[i].isNum()) {
      color[i] = args[i].getNum();
    }
  }
  auto notify = [&] {
    if (fill) {
      state_->setFillColor(color);
      out_.fillColorChanged(*state_);
    } else {
      state_->setStrokeColor(color);
      out_.strokeColorChanged(*state_);
    }
  };
  if (space.isPattern()) {
    if (count >= 2) {
      notify();
    }
    if (count >= 1 && args[count - 1].isName()) {
      const std::string& name = args[count - 1].getName();
      CPDFObject found = res_->lookupPattern(name);
      // An unknown pattern keeps the previous pattern, though the components above may already
      // have been set.
      if (found.isNull()) {
        reportError(pos(), "Unknown pattern '%s'", name.c_str());
        return;
      }
      // The indirect reference, when there is one, becomes the pattern's identity; drawFormContent
      // uses it to refuse a pattern that draws itself.
      CPDFObject raw = res_->lookupPatternRaw(name);
      std::unique_ptr<CPDFPattern> pattern =
          CPDFPattern::parse(found, raw.isRef() ? std::optional(raw.getRef()) : std::nullopt);
      if (fill) {
        state_->setFillPattern(std::move(pattern));
      } else {
        state_->setStrokePattern(std::move(pattern));
      }
    }
    return;
  }
  // In any other space, "scn" acts like "sc".
  if (fill) {
    state_->setFillPattern(nullptr);
  } else {
    state_->setStrokePattern(nullptr);
  }
  notify();
}

void CPDFInterpreter::opSetFillColorN(CPDFObject* args, int count) {
  setColorN(true, args, count);
}
void CPDFInterpreter::opSetStrokeColorN(CPDFObject* args, int count) {
  setColorN(false, args, count);
}

}  // namespace qv
