#pragma once
// Loads the texture file that follows the tag into a new GL texture: every
// level, with its memory registered. PVRTC goes up compressed when GL has
// the extension, else each level is decoded to RGBA8888. Pixel type 1
// (ARGB1555) goes up as RGBA5551, since OpenGL ES wants the internal format
// to equal the format.
#include "platform/Geometry2d.h"

class CFileEx;

// The GL name, 0 when the header or data is damaged or an upload failed
// (nothing is then left registered). The stream ends after the data.
unsigned int loadPVRTexture(CFileEx* file, dimension2d<int>& size, unsigned int& internalFormat,
                            unsigned int& format, unsigned int& type, unsigned int& levels);

// Makes GL upload the bound texture now: one invisible point is drawn with
// it, and the touched state is put back.
void forceCommitToVRAM();
