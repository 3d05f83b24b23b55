// Plon/render/PixelGrid: whether what is drawn now lands unit for unit on the window's pixel
// grid. There a quad with whole-number corners covers whole pixels, each pixel's centre samples
// the centre of a texel of a texture laid one to one over it, and the quad lies in the eye's
// plane z = 0: text drawn there can skip filtering and fog with exactly the same pixels.
#pragma once

// True when the modelview matrix is a translation by whole units in x and y, the projection and
// viewport map one unit to one pixel along each axis (either way round) with whole units on pixel
// edges, the active texture unit's matrix is the identity, polygons are filled and single-sampled,
// and fog, were it on, would follow the fragment's depth. Needs a current GL context.
bool DrawsOnPixelGrid();
