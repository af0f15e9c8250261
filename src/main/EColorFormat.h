#pragma once
// Pixel formats of the image buffers that textures upload.
enum ECOLOR_FORMAT : int {
    ECF_A1R5G5B5 = 0,  // 16-bit red-green-blue-alpha 5-5-5-1
    ECF_R5G6B5 = 1,    // 16-bit 5-6-5
    ECF_R8G8B8 = 2,    // 24-bit, a byte each
    ECF_A8R8G8B8 = 3,  // 32-bit RGBA, a byte each
    ECF_A8 = 4,        // 8-bit alpha
};
