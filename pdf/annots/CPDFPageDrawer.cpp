#include "pdf/annots/CPDFPageDrawer.h"

#include "pdf/annots/CPDFAnnotList.h"
#include "pdf/content/CPDFInterpreter.h"
#include "pdf/document/CPDFCatalog.h"
#include "pdf/document/CPDFPage.h"

namespace qv {

int pageDrawRotation(int callerRotation, int pageRotation) {
  // Both are in 0..359 for real callers; the modulo keeps any other value in range too.
  int r = (callerRotation % 360 + pageRotation % 360) % 360;
  return r < 0 ? r + 360 : r;
}

void drawPage(CPDFContentContext& context, const CPDFPage& page, const CPDFCatalog& catalog,
              CPDFOutputDevice& device, double resolution, int rotation, const CPDFLinks* links) {
  // The page is the visible box itself: its corner is the origin of everything drawn. A crop
  // box also starts the page with a clip to it, so what lies outside stays out of the record.
  const PDFRectangle box = page.visibleBox();
  CPDFObject resources = page.resources().copy();
  CPDFInterpreter interp(context, device, page.num(), resources, resolution,
                         {box.x1, box.y1, box.x2, box.y2}, page.haveCropBox(),
                         {box.x1, box.y1, box.x2, box.y2},
                         pageDrawRotation(rotation, page.rotate()));
  CPDFObject contents = page.contents();
  if (!contents.isNull() && !contents.isNone()) {
    interp.display(contents, true);
  }
  if (links) {
    for (int i = 0; i < links->count(); ++i) {
      device.drawLink(links->link(i), catalog);
    }
    device.flush();
  }
  const AnnotFormDefaults form = readFormDefaults(catalog.getAcroForm());
  CPDFAnnotList annots(page.annots(), form);
  for (int i = 0; i < annots.count(); ++i) {
    const CPDFAnnot& a = annots.annot(i);
    if (a.made) {
      interp.drawAnnotationAppearance(makeAppearanceStream(*a.made, form, context.xref), a.x1, a.y1,
                                      a.x2, a.y2);
      continue;
    }
    CPDFObject appearance = context.xref->fetchObject(a.appearance.num, a.appearance.gen);
    if (appearance.isStream()) {
      interp.drawAnnotationAppearance(appearance, a.x1, a.y1, a.x2, a.y2, a.appearance);
    }
  }
  if (annots.count() > 0) {
    device.flush();
  }
}

}  // namespace qv
