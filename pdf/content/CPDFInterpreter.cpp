/*
 * Drives the operator loop. display() sets up a parser over one content stream or array,
 * runOperators() gathers operands until an operator arrives, and execute() looks the operator up
 * in a byte-sorted table, checks its operand count and types, and calls its handler through a
 * member pointer. Work is counted in pageOperators_ across every nested run, so once cut_ is set
 * it stops the outer runs as well. The constructor starts the page on the device, and the
 * destructor unwinds open saves and ends the page. The marked-content and BX/EX handlers also live
 * here.
 */
#include "pdf/content/CPDFInterpreter.h"

#include "pdf/content/ContentLimits.h"
#include "pdf/core/CPDFLexer.h"
#include "pdf/core/CPDFParser.h"
#include "pdf/core/ErrorReport.h"

namespace qv {

CPDFInterpreter::CPDFInterpreter(CPDFContentContext& context, CPDFOutputDevice& device, int pageNum,
                                 const CPDFObject& resources, double resolution,
                                 const CPDFBox& pageBox, bool crop, const CPDFBox& cropBox,
                                 int rotation)
    : context_(context), out_(device), workLimit_(kMaxOperatorsPerPage) {
  res_ = std::make_unique<CPDFResources>(context_.fonts, resources, nullptr);
  state_ = std::make_unique<CPDFGraphicsState>(resolution, pageBox, rotation, out_.isUpsideDown());
  // The device is told beginPage before it gets the default matrix and the full state.
  out_.beginPage(pageNum, *state_);
  out_.setDefaultMatrix(state_->ctm());
  out_.refreshAll(*state_);
  // baseMatrix_ keeps the page's starting CTM, taken after the state is built from resolution, box
  // and rotation.
  baseMatrix_ = state_->ctm();
  // The crop box becomes a clip on the bottom state, which lies beneath every later save, so no Q
  // can remove it.
  if (crop) {
    addRectangle(cropBox.x1, cropBox.y1, cropBox.x2, cropBox.y2);
    clipToCurrentPath(false);
  }
}

void CPDFInterpreter::clipToCurrentPath(bool evenOdd) {
  // The state's clip is intersected before the device is told, so the device reads the new clip
  // from the state. The path is cleared only afterwards.
  state_->intersectClip();
  if (evenOdd) {
    out_.eoClipToPath(*state_);
  } else {
    out_.clipToPath(*state_);
  }
  state_->clearPath();
}

CPDFInterpreter::~CPDFInterpreter() {
  // Pops every save still open and tells the device of each restore, so both sides are back at the
  // bottom state before endPage.
  while (state_->hasSaved()) {
    state_ = CPDFGraphicsState::restore(std::move(state_));
    out_.restoreState(*state_);
  }
  out_.endPage();
}

int64_t CPDFInterpreter::pos() const {
  // Returns -1 when no content is running, for example for reports made before display().
  return parser_ ? parser_->getPos() : -1;
}

void CPDFInterpreter::display(const CPDFObject& contents, bool topLevel) {
  // Every element is checked before anything runs, so an array with one bad element runs nothing
  // at all.
  if (contents.isArray()) {
    for (int i = 0; i < contents.arrayCount(); ++i) {
      if (!contents.arrayGet(i).isStream()) {
        reportError(-1, "Weird page contents");
        return;
      }
    }
  } else if (!contents.isStream()) {
    reportError(-1, "Weird page contents");
    return;
  }
  CPDFParser parser(context_.xref, std::make_unique<CPDFLexer>(context_.xref, contents), &filters_);
  // The outer parser is kept and restored, so after a nested form both the outer run and pos()
  // read the outer stream again. parser_ points at the local parser only while it runs.
  CPDFParser* outer = parser_;
  parser_ = &parser;
  runOperators(topLevel);
  parser_ = outer;
}

void CPDFInterpreter::runOperators(bool topLevel) {
  CPDFObject args[kMaxOperands];
  int numArgs = 0;
  int sinceFlush = 0;
  while (!cut_) {
    CPDFObject obj = parser_->parseObject();
    if (obj.isEof()) {
      break;
    }
    if (obj.isCmd()) {
      // The count is shared by every nested run on the page. If a form's run crosses the limit, it
      // sets cut_, and that also ends the loops of the runs around it.
      if (++pageOperators_ > workLimit_) {
        reportError(pos(), "Page runs more than %lld operators; the rest of it is cut",
                    static_cast<long long>(workLimit_));
        cut_ = true;
        break;
      }
      execute(obj.getCmd(), args, numArgs);
      // Operands are released after every operator, including one that execute() refused.
      for (int i = 0; i < numArgs; ++i) {
        args[i].release();
      }
      numArgs = 0;
      // sinceFlush is local, so each run, nested or not, counts its own 200 operators between
      // flushes. pageFull() is only asked at a flush.
      if (++sinceFlush == kFlushInterval) {
        out_.flush();
        sinceFlush = 0;
        if (out_.pageFull()) {
          reportError(pos(), "The page takes more room than it may; the rest of it is cut");
          cut_ = true;
        }
      }
    } else if (numArgs < kMaxOperands) {
      // Operands past the eighth are dropped, and the next operator gets only the first eight.
      args[numArgs++] = std::move(obj);
    } else {
      reportError(pos(), "Too many args in content stream");
    }
  }
  if (numArgs > 0) {
    reportError(pos(), "Leftover args in content stream");
  }
  // Only a top-level run flushes its remainder; a nested run's tail is left to the flushes of the
  // run around it.
  if (topLevel && sinceFlush > 0) {
    out_.flush();
  }
}

bool CPDFInterpreter::checkArg(Arg kind, const CPDFObject& arg) {
  switch (kind) {
    case Arg::Bool:
      return arg.isBool();
    case Arg::Int:
      return arg.isInt();
    case Arg::Num:
      return arg.isNum();
    case Arg::String:
      return arg.isString();
    case Arg::Name:
      return arg.isName();
    case Arg::Array:
      return arg.isArray();
    case Arg::Props:
      // Props accepts either a dictionary or a name. None matches nothing, so it never lets an
      // operand through.
      return arg.isDict() || arg.isName();
    case Arg::NumOrName:
      return arg.isNum() || arg.isName();
    case Arg::None:
      return false;
  }
  return false;
}

void CPDFInterpreter::execute(std::string_view name, CPDFObject* args, int count) {
  const Operator* op = findOperator(name);
  // A std::string copy gives the reports a null-terminated name.
  std::string n(name);
  if (!op) {
    // Inside BX…EX sections, unknown operators are dropped silently.
    if (ignoreUndefined_ == 0) {
      reportError(pos(), "Unknown operator '%s'", n.c_str());
    }
    return;
  }
  // A negative count is a bound: SC's -4 takes 0 to 4 operands, while an exact count such as re's
  // 4 must match.
  if (op->count >= 0) {
    if (count != op->count) {
      reportError(pos(), "Wrong number (%d) of args to '%s' operator", count, n.c_str());
      return;
    }
  } else if (count > -op->count) {
    reportError(pos(), "Too many (%d) args to '%s' operator", count, n.c_str());
    return;
  }
  // Types are checked by position, only for the operands actually given. One wrong type drops the
  // whole operator.
  for (int i = 0; i < count; ++i) {
    if (!checkArg(op->args[i], args[i])) {
      reportError(pos(), "Arg #%d to '%s' operator is wrong type (%s)", i, n.c_str(),
                  args[i].typeName());
      return;
    }
  }
  (this->*op->handler)(args, count);
}

const CPDFInterpreter::Operator* CPDFInterpreter::findOperator(std::string_view name) {
  std::span<const Operator> table = operatorTable();
  // Binary search over the byte-sorted table. With 73 rows the first probe is row 36, "Tm".
  // Uppercase names sort before lowercase, and "T*" comes before "TD" since '*' is below 'D'.
  size_t lo = 0;
  size_t hi = table.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    std::string_view key(table[mid].name);
    // Plain byte comparison, as the table is sorted.
    int cmp = key.compare(name);
    if (cmp == 0) {
      return &table[mid];
    }
    if (cmp < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

namespace {

constexpr bool namesSorted(std::span<const CPDFInterpreter::Operator> table) {
  for (size_t i = 1; i < table.size(); ++i) {
    // The check is strictly increasing, so a duplicate name also fails the build.
    if (!(std::string_view(table[i - 1].name) < std::string_view(table[i].name))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const CPDFInterpreter::Operator> CPDFInterpreter::operatorTable() {
  using I = CPDFInterpreter;
  constexpr Arg N = Arg::Num;
  constexpr Arg i = Arg::Int;
  constexpr Arg s = Arg::String;
  constexpr Arg nm = Arg::Name;
  constexpr Arg a = Arg::Array;
  constexpr Arg p = Arg::Props;
  constexpr Arg x = Arg::NumOrName;
  constexpr Arg o = Arg::None;
  // Rows must stay in byte order of name, because findOperator() depends on it and the
  // static_assert below refuses an unsorted table. A count of -n means at most n operands, and o
  // fills the type list of operators that take none.
  static constexpr Operator kTable[] = {
      {"\"", 3, {N, N, s}, &I::opMoveSetShowText},
      {"'", 1, {s}, &I::opMoveShowText},
      {"B", 0, {o}, &I::opFillStroke},
      {"B*", 0, {o}, &I::opEOFillStroke},
      {"BDC", 2, {nm, p}, &I::opBeginMarkedContentProps},
      {"BI", 0, {o}, &I::opBeginImage},
      {"BMC", 1, {nm}, &I::opBeginMarkedContent},
      {"BT", 0, {o}, &I::opBeginText},
      {"BX", 0, {o}, &I::opBeginIgnoreUndef},
      {"CS", 1, {nm}, &I::opSetStrokeColorSpace},
      {"DP", 2, {nm, p}, &I::opMarkPoint},
      {"Do", 1, {nm}, &I::opXObject},
      {"EI", 0, {o}, &I::opEndImage},
      {"EMC", 0, {o}, &I::opEndMarkedContent},
      {"ET", 0, {o}, &I::opEndText},
      {"EX", 0, {o}, &I::opEndIgnoreUndef},
      {"F", 0, {o}, &I::opFill},
      {"G", 1, {N}, &I::opSetStrokeGray},
      {"ID", 0, {o}, &I::opImageData},
      {"J", 1, {i}, &I::opSetLineCap},
      {"K", 4, {N, N, N, N}, &I::opSetStrokeCMYK},
      {"M", 1, {N}, &I::opSetMiterLimit},
      {"MP", 1, {nm}, &I::opMarkPoint},
      {"Q", 0, {o}, &I::opRestore},
      {"RG", 3, {N, N, N}, &I::opSetStrokeRGB},
      {"S", 0, {o}, &I::opStroke},
      {"SC", -4, {N, N, N, N}, &I::opSetStrokeColor},
      {"SCN", -5, {x, x, x, x, x}, &I::opSetStrokeColorN},
      {"T*", 0, {o}, &I::opTextNextLine},
      {"TD", 2, {N, N}, &I::opTextMoveSet},
      {"TJ", 1, {a}, &I::opShowSpaceText},
      {"TL", 1, {N}, &I::opSetTextLeading},
      {"Tc", 1, {N}, &I::opSetCharSpacing},
      {"Td", 2, {N, N}, &I::opTextMove},
      {"Tf", 2, {nm, N}, &I::opSetFont},
      {"Tj", 1, {s}, &I::opShowText},
      {"Tm", 6, {N, N, N, N, N, N}, &I::opSetTextMatrix},
      {"Tr", 1, {i}, &I::opSetTextRender},
      {"Ts", 1, {N}, &I::opSetTextRise},
      {"Tw", 1, {N}, &I::opSetWordSpacing},
      {"Tz", 1, {N}, &I::opSetHorizScaling},
      {"W", 0, {o}, &I::opClip},
      {"W*", 0, {o}, &I::opEOClip},
      {"b", 0, {o}, &I::opCloseFillStroke},
      {"b*", 0, {o}, &I::opCloseEOFillStroke},
      {"c", 6, {N, N, N, N, N, N}, &I::opCurveTo},
      {"cm", 6, {N, N, N, N, N, N}, &I::opConcat},
      {"cs", 1, {nm}, &I::opSetFillColorSpace},
      {"d", 2, {a, N}, &I::opSetDash},
      {"d0", 2, {N, N}, &I::opSetCharWidth},
      {"d1", 6, {N, N, N, N, N, N}, &I::opSetCacheDevice},
      {"f", 0, {o}, &I::opFill},
      {"f*", 0, {o}, &I::opEOFill},
      {"g", 1, {N}, &I::opSetFillGray},
      {"gs", 1, {nm}, &I::opSetExtGState},
      {"h", 0, {o}, &I::opClosePath},
      {"i", 1, {N}, &I::opSetFlat},
      {"j", 1, {i}, &I::opSetLineJoin},
      {"k", 4, {N, N, N, N}, &I::opSetFillCMYK},
      {"l", 2, {N, N}, &I::opLineTo},
      {"m", 2, {N, N}, &I::opMoveTo},
      {"n", 0, {o}, &I::opEndPath},
      {"q", 0, {o}, &I::opSave},
      {"re", 4, {N, N, N, N}, &I::opRectangle},
      {"rg", 3, {N, N, N}, &I::opSetFillRGB},
      {"ri", 1, {nm}, &I::opSetRenderingIntent},
      {"s", 0, {o}, &I::opCloseStroke},
      {"sc", -4, {N, N, N, N}, &I::opSetFillColor},
      {"scn", -5, {x, x, x, x, x}, &I::opSetFillColorN},
      {"sh", 1, {nm}, &I::opShFill},
      {"v", 4, {N, N, N, N}, &I::opCurveTo1},
      {"w", 1, {N}, &I::opSetLineWidth},
      {"y", 4, {N, N, N, N}, &I::opCurveTo2},
  };
  // Guards the row count, so adding or removing an operator means updating this number too.
  static_assert(std::size(kTable) == 73);
  static_assert(namesSorted(kTable), "the operator table must stay sorted for binary search");
  return kTable;
}

// --- marked content and compatibility sections

void CPDFInterpreter::opBeginMarkedContent(CPDFObject* args, int) {
  // BMC pushes its tag alone, BDC pushes the tag with its properties (a dictionary or a name), and
  // EMC pops.
  context_.markedContent.push(args[0]);
}

void CPDFInterpreter::opBeginMarkedContentProps(CPDFObject* args, int) {
  context_.markedContent.push(args[0], args[1]);
}

void CPDFInterpreter::opEndMarkedContent(CPDFObject*, int) {
  context_.markedContent.pop();
}

// MP and DP share this handler and record nothing.
void CPDFInterpreter::opMarkPoint(CPDFObject*, int) {}

void CPDFInterpreter::opBeginIgnoreUndef(CPDFObject*, int) {
  // A counter, not a flag: nested BX sections need as many EX before unknown operators are
  // reported again.
  ++ignoreUndefined_;
}

void CPDFInterpreter::opEndIgnoreUndef(CPDFObject*, int) {
  // An EX with no open BX is ignored instead of driving the counter below zero.
  if (ignoreUndefined_ > 0) {
    --ignoreUndefined_;
  }
}

}  // namespace qv
