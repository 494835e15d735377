#include "platform/free_faces.h"

#include <QFont>

namespace platform {

const std::vector<FreeFace>& freeFaces() {
    // Liberation has the metrics of Arial, Times New Roman and Courier New, and those of Arial
    // serve MS Sans Serif; Comic Neue has nearly those of Comic Sans MS. Debian has no face of
    // the metrics of Verdana or Arial Black: DejaVu Sans, which comes of the same family of
    // wide screen faces as Verdana, stands in for both.
    static const std::vector<FreeFace> faces = {
        {QStringLiteral("Arial"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Arial Black"), {QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Comic Sans MS"),
         {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Courier"),
         {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("Courier New"),
         {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("MS Sans Serif"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Times New Roman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}},
        {QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")}},
    };
    return faces;
}

void substituteFreeFaces() {
    for (const FreeFace& face : freeFaces())
        QFont::insertSubstitutions(face.named, face.standIns);
}

} // namespace platform
