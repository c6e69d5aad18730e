// Cutting a stretched copy of a picture down to the part that shows, in whole texture pixels.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace lb {

// One piece of a copy: whole texture pixels and the screen pixels they cover.
struct CopyPiece {
    int srcX, srcY, srcW, srcH;  // texture pixels
    int dstX, dstY, dstW, dstH;  // screen pixels
};

// A copy of the texture part `src` (texture pixels, may be fractional) stretched onto `dst`
// (screen pixels) and seen only inside `visible`: the pieces that draw the same inside
// `visible` and nothing outside it. Software renderers stretch a copy that reaches past the
// screen into a scratch surface of its whole size first, so a picture zoomed four times would
// cost sixteen screens; the pieces cost one. The middle piece keeps the exact scale; the thin
// pieces at its sides hold the texture pixel cut by the edge, squeezed into what shows of it.
// Piece edges fall on whole screen pixels so that neighbours neither overlap nor leave gaps.
// Empty when nothing shows.
std::vector<CopyPiece> cropCopy(Rect src, Rect dst, Rect visible);

}  // namespace lb
