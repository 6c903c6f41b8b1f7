#pragma once

// Runs content streams against an output device: keeps the graphics state in step with the
// operators, resolves named resources through a stack of resource levels, decodes shown
// strings through the current font and tells the device every state change and drawing
// action. It renders nothing itself.
//
// Made for one page (construction tells the device beginPage and sets up the CTM and the
// crop clip), then display() runs the page's contents and drawAnnotationAppearance() each
// annotation; destruction unwinds unmatched saves and tells the device endPage. Borrows the
// device and the per-document context; owns its resource levels and graphics states. One
// thread.
//
// Work is bounded per page (kMaxOperatorsPerPage over every stream, form and pattern cell):
// past it the rest of the page is cut and the cut reported once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pdf/content/CPDFContentContext.h"
#include "pdf/content/CPDFGraphicsState.h"
#include "pdf/content/CPDFOutputDevice.h"
#include "pdf/content/CPDFPattern.h"
#include "pdf/content/CPDFResources.h"
#include "pdf/core/CPDFObject.h"
#include "pdf/filters/FilterFactory.h"

namespace qv {

class CPDFParser;
class CPDFShading;
class CPDFStream;

class CPDFInterpreter {
 public:
  // The most operands kept before an operator; later ones are dropped with a report.
  static constexpr int kMaxOperands = 8;
  // The device's flush comes every this many operators of one content run.
  static constexpr int kFlushInterval = 200;

  CPDFInterpreter(CPDFContentContext& context, CPDFOutputDevice& device, int pageNum,
                  const CPDFObject& resources, double resolution, const CPDFBox& pageBox, bool crop,
                  const CPDFBox& cropBox, int rotation);
  ~CPDFInterpreter();
  CPDFInterpreter(const CPDFInterpreter&) = delete;
  CPDFInterpreter& operator=(const CPDFInterpreter&) = delete;

  // Runs a content stream, or an array of them read as one. Anything else (or an array with
  // an element that is not a stream) reports "Weird page contents" and runs nothing.
  void display(const CPDFObject& contents, bool topLevel);
  // Draws an annotation appearance (a form stream) scaled into the rectangle.
  void drawAnnotationAppearance(const CPDFObject& appearance, double x1, double y1, double x2,
                                double y2, std::optional<CPDFRef> ref = std::nullopt);

  const CPDFGraphicsState& state() const { return *state_; }
  // The page's work budget in operators (forms and shadings count more than one); the
  // default is kMaxOperatorsPerPage. A caller with a tighter time budget may lower it.
  void setWorkLimit(int64_t operators) { workLimit_ = operators; }
  // Operators run so far on this page, and whether the page was cut at the bound.
  int64_t operatorCount() const { return pageOperators_; }
  bool cut() const { return cut_; }

  // One row of the operator table.
  enum class Arg : uint8_t { Bool, Int, Num, String, Name, Array, Props, NumOrName, None };
  using Handler = void (CPDFInterpreter::*)(CPDFObject* args, int count);
  struct Operator {
    char name[4];
    int count;  // exact count, or -n for at most n
    Arg args[kMaxOperands];
    Handler handler;
  };
  // The row of `name` by binary search of the sorted table, or null.
  static const Operator* findOperator(std::string_view name);
  // The whole table, sorted by byte value of the names.
  static std::span<const Operator> operatorTable();

 private:
  void runOperators(bool topLevel);
  void execute(std::string_view name, CPDFObject* args, int count);
  static bool checkArg(Arg kind, const CPDFObject& arg);
  int64_t pos() const;

  // Graphics state (CPDFInterpreterState.cpp).
  void opSave(CPDFObject* args, int count);
  void opRestore(CPDFObject* args, int count);
  void opConcat(CPDFObject* args, int count);
  void opSetDash(CPDFObject* args, int count);
  void opSetFlat(CPDFObject* args, int count);
  void opSetLineJoin(CPDFObject* args, int count);
  void opSetLineCap(CPDFObject* args, int count);
  void opSetMiterLimit(CPDFObject* args, int count);
  void opSetLineWidth(CPDFObject* args, int count);
  void opSetExtGState(CPDFObject* args, int count);
  void opSetRenderingIntent(CPDFObject* args, int count);

  // Colour (CPDFInterpreterColor.cpp).
  void opSetFillGray(CPDFObject* args, int count);
  void opSetStrokeGray(CPDFObject* args, int count);
  void opSetFillCMYK(CPDFObject* args, int count);
  void opSetStrokeCMYK(CPDFObject* args, int count);
  void opSetFillRGB(CPDFObject* args, int count);
  void opSetStrokeRGB(CPDFObject* args, int count);
  void opSetFillColorSpace(CPDFObject* args, int count);
  void opSetStrokeColorSpace(CPDFObject* args, int count);
  void opSetFillColor(CPDFObject* args, int count);
  void opSetStrokeColor(CPDFObject* args, int count);
  void opSetFillColorN(CPDFObject* args, int count);
  void opSetStrokeColorN(CPDFObject* args, int count);
  void setDeviceColor(bool fill, std::unique_ptr<CPDFColorSpace> space, CPDFObject* args,
                      int count);
  void setColorSpace(bool fill, const CPDFObject& name);
  void setColorN(bool fill, CPDFObject* args, int count);

  // Paths (CPDFInterpreterPath.cpp).
  void opMoveTo(CPDFObject* args, int count);
  void opLineTo(CPDFObject* args, int count);
  void opCurveTo(CPDFObject* args, int count);
  void opCurveTo1(CPDFObject* args, int count);
  void opCurveTo2(CPDFObject* args, int count);
  void opRectangle(CPDFObject* args, int count);
  void opClosePath(CPDFObject* args, int count);
  void opEndPath(CPDFObject* args, int count);
  void opStroke(CPDFObject* args, int count);
  void opCloseStroke(CPDFObject* args, int count);
  void opFill(CPDFObject* args, int count);
  void opEOFill(CPDFObject* args, int count);
  void opFillStroke(CPDFObject* args, int count);
  void opCloseFillStroke(CPDFObject* args, int count);
  void opEOFillStroke(CPDFObject* args, int count);
  void opCloseEOFillStroke(CPDFObject* args, int count);
  void opClip(CPDFObject* args, int count);
  void opEOClip(CPDFObject* args, int count);
  // What every painting operator does: false when the path is empty or only a move (a lone
  // move ends the path).
  bool beginPaint();
  void fillCurrentPath(bool evenOdd);
  void endPath();
  void addRectangle(double x1, double y1, double x2, double y2);

  // Text (CPDFInterpreterText.cpp).
  void opBeginText(CPDFObject* args, int count);
  void opEndText(CPDFObject* args, int count);
  void opSetCharSpacing(CPDFObject* args, int count);
  void opSetFont(CPDFObject* args, int count);
  void opSetTextLeading(CPDFObject* args, int count);
  void opSetTextRender(CPDFObject* args, int count);
  void opSetTextRise(CPDFObject* args, int count);
  void opSetWordSpacing(CPDFObject* args, int count);
  void opSetHorizScaling(CPDFObject* args, int count);
  void opTextMove(CPDFObject* args, int count);
  void opTextMoveSet(CPDFObject* args, int count);
  void opSetTextMatrix(CPDFObject* args, int count);
  void opTextNextLine(CPDFObject* args, int count);
  void opShowText(CPDFObject* args, int count);
  void opMoveShowText(CPDFObject* args, int count);
  void opMoveSetShowText(CPDFObject* args, int count);
  void opShowSpaceText(CPDFObject* args, int count);
  void opSetCharWidth(CPDFObject* args, int count);
  void opSetCacheDevice(CPDFObject* args, int count);
  void moveTextLine(double tx, double ty);
  void nextLine();
  void showText(const CPDFString& s);
  void showTextInFillColor(const CPDFString& s);

  // XObjects and images (CPDFInterpreterXObject.cpp).
  void opXObject(CPDFObject* args, int count);
  void opBeginImage(CPDFObject* args, int count);
  void opImageData(CPDFObject* args, int count);
  void opEndImage(CPDFObject* args, int count);
  void drawImage(std::optional<CPDFRef> ref, CPDFStream& stream, bool inlineImage);
  void drawForm(const CPDFObject& form, std::optional<CPDFRef> ref);
  // Draws a form, pattern cell or appearance: pushes a resource level and a state, sets the
  // matrix and clips to the box, runs the content, pops both.
  // `ref` is the stream's reference when it has one: a stream met again inside itself (by
  // reference, or as the same object) is not drawn again.
  void drawFormContent(const CPDFObject& stream, std::optional<CPDFRef> ref,
                       const CPDFObject& resources, const CPDFMatrix& matrix, const double* bbox);

  // Shadings and patterns (CPDFInterpreterPattern.cpp).
  void opShFill(CPDFObject* args, int count);
  // Paints `shading` in the current state (already saved by the caller), whose CTM maps the
  // shading's space: clips to its BBox, paints its Background over the clip first when
  // `background` (pattern fills do, "sh" does not), then its polygons.
  void paintShadingInState(const CPDFShading& shading, bool background);
  // Intersects the clip with the current path (even-odd or nonzero), tells the device, and
  // clears the path.
  void clipToCurrentPath(bool evenOdd);
  void fillWithTilingPattern(bool evenOdd);
  void fillWithShadingPattern(bool evenOdd);
  // Strokes and text are not clipped to: with a shading pattern as their colour they are
  // drawn in the shading's middle colour, set for the length of one stroke or string.
  struct PatternColor {
    std::unique_ptr<CPDFColorSpace> space;
    std::unique_ptr<CPDFPattern> pattern;
    CPDFColor color{};
  };
  std::optional<PatternColor> useShadingColor(bool fill);
  void restorePatternColor(bool fill, std::optional<PatternColor>& saved);
  void strokeCurrentPath();

  // Marked content and compatibility (CPDFInterpreter.cpp).
  void opBeginMarkedContent(CPDFObject* args, int count);
  void opBeginMarkedContentProps(CPDFObject* args, int count);
  void opEndMarkedContent(CPDFObject* args, int count);
  void opMarkPoint(CPDFObject* args, int count);
  void opBeginIgnoreUndef(CPDFObject* args, int count);
  void opEndIgnoreUndef(CPDFObject* args, int count);

  CPDFContentContext& context_;
  CPDFOutputDevice& out_;
  FilterFactory filters_;
  std::unique_ptr<CPDFResources> res_;
  std::unique_ptr<CPDFGraphicsState> state_;
  bool fontChanged_ = false;
  int pendingClip_ = 0;  // 0 none, 1 nonzero winding (W), 2 even-odd (W*)
  int ignoreUndefined_ = 0;
  CPDFMatrix baseMatrix_;
  CPDFParser* parser_ = nullptr;  // the content being run; owned by display()
  // Forms, pattern cells and appearances being drawn, innermost last: a stream met again
  // inside itself is not drawn again.
  struct ActiveForm {
    std::optional<CPDFRef> ref;
    const CPDFStream* stream;
  };
  std::vector<ActiveForm> activeForms_;
  int64_t pageOperators_ = 0;
  int64_t workLimit_;
  bool cut_ = false;
  // "q" operators refused at the save-depth bound, still waiting for their "Q".
  int skippedSaves_ = 0;
  // Saved states below the form being drawn: its Q operators never pop them.
  int saveFloor_ = 0;
};

}  // namespace qv
