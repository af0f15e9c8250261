#pragma once
// The texture objects of the game: loaded from a texture file stream,
// created empty as a render target, or made from an image buffer that the
// program fills between lock and unlock. Each keeps its GL name (0 when the
// data was not a texture: drawn untextured) and is accounted in the
// texture-memory registry while it has one.
#include "main/EColorFormat.h"
#include "main/ITexture.h"

class CFileEx;
class CImage;

class CGLTexture : public ITexture {
public:
    // From a stream positioned at the tag. A stream without the tag is put
    // back; a damaged texture leaves the stream after what was read. Either
    // way the texture has no GL name.
    CGLTexture(CFileEx* file, const char* name, int commit);
    // A name only, without GL texture.
    explicit CGLTexture(const char* name);
    // A render target: level 0 defined without data.
    CGLTexture(const dimension2d<int>& size, const char* name);
    // From a zeroed image of that format, uploaded at once.
    CGLTexture(const dimension2d<int>& size, const char* name, ECOLOR_FORMAT format);
    ~CGLTexture() override;

    dimension2d<int> getSize() const override { return m_sSize; }
    unsigned int getGLTexture() const override { return m_uGLName; }

    // The image's pixels (null without an image); a read-only lock is not
    // uploaded again by unlock.
    void* lock(bool readOnly);
    void unlock();
    int getPitch() const;
    // Uploads the whole image: newly defined, or replacing level 0. 0 on
    // success; a GL error releases the texture's name and gives -1.
    int copyTexture(bool newTexture);

    void bindRTT() override;
    // Copies the drawn picture (what of it lies on the drawable) into level 0.
    void unbindRTT() override;

    unsigned int getInternalFormat() const { return m_uInternalFormat; }
    unsigned int getFormat() const { return m_uFormat; }
    unsigned int getType() const { return m_uType; }
    unsigned int getLevels() const { return m_uLevels; }
    CImage* getImage() const { return m_pImage; }

private:
    void SetParameters();
    // Unregisters and deletes the GL texture.
    void ReleaseName();

    CImage* m_pImage = nullptr;
    dimension2d<int> m_sSize;
    unsigned int m_uGLName = 0;
    unsigned int m_uInternalFormat;
    unsigned int m_uFormat;
    unsigned int m_uType;
    unsigned int m_uMinFilter;
    unsigned int m_uMagFilter;
    unsigned int m_uWrapS;
    unsigned int m_uWrapT;
    unsigned int m_uLevels = 0;
    bool m_bReadOnlyLock = false;
};
