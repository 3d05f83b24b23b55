// Plon/render/ClearFragments: whether a fragment of alpha 0 changes nothing where it lands. Then
// the alpha test may drop such fragments before blending, which spares the rasteriser their
// work and leaves every pixel, and every buffer, as blending them would.
#pragma once

// True when blending is on with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) for colour and alpha under
// FUNC_ADD, and nothing else that a fragment passes through writes or counts: no alpha test of
// the caller's own, stencil test, depth writes, colour logic op or occlusion query. Needs a
// current GL context.
bool ClearFragmentsChangeNothing();
