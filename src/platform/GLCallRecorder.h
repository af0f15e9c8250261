#pragma once
// Wraps the GL call table while it lives: every call is counted and passed
// on to the real GL, so Mesa still draws. Draws and uploads are also kept in
// order. It can pretend that GL_IMG_texture_compression_pvrtc exists; the
// compressed uploads are then recorded and not passed on (Mesa would refuse
// them). One recorder at a time.
#include <cstdint>
#include <vector>

#include "platform/GLCalls.h"

namespace platform {

class CGLCallRecorder {
public:
    enum ECall {
#define HOMLINGS_GL_ENUM(ret, name, params, args) k##name,
        HOMLINGS_GL_CALLS(HOMLINGS_GL_ENUM)
#undef HOMLINGS_GL_ENUM
        kCallKinds
    };

    struct SDrawArrays {
        GLenum mode;
        GLint first;
        GLsizei count;
    };

    struct SUpload {
        GLint level;
        GLenum internalFormat;
        GLsizei width;
        GLsizei height;
        GLenum format;     // 0 for compressed uploads
        GLenum type;       // 0 for compressed uploads
        GLsizei imageSize; // compressed uploads only
    };

    explicit CGLCallRecorder(bool pretendPvrtc = false);
    ~CGLCallRecorder();
    CGLCallRecorder(const CGLCallRecorder&) = delete;
    CGLCallRecorder& operator=(const CGLCallRecorder&) = delete;

    // Forgets everything counted so far.
    void Reset();
    int Count(ECall call) const { return m_aiCounts[call]; }
    int TotalCalls() const;
    // Index count of every glDrawElements, in order.
    const std::vector<int>& DrawElementCounts() const { return m_viDrawElements; }
    // Every glDrawArrays, in order.
    const std::vector<SDrawArrays>& DrawArraysCalls() const { return m_vDrawArrays; }
    // Draw calls of both kinds.
    int Draws() const { return m_aiCounts[kDrawElements] + m_aiCounts[kDrawArrays]; }
    const std::vector<SUpload>& TexImages() const { return m_vTexImages; }
    const std::vector<SUpload>& CompressedImages() const { return m_vCompressed; }

    static CGLCallRecorder* Active() { return s_pActive; }
    bool PretendsPvrtc() const { return m_bPretendPvrtc; }
    void Note(ECall call) { ++m_aiCounts[call]; }
    void NoteDrawElements(GLsizei count) { m_viDrawElements.push_back(count); }
    void NoteDrawArrays(const SDrawArrays& d) { m_vDrawArrays.push_back(d); }
    void NoteTexImage(const SUpload& u) { m_vTexImages.push_back(u); }
    void NoteCompressed(const SUpload& u) { m_vCompressed.push_back(u); }

private:
    static CGLCallRecorder* s_pActive;
    SGLCalls m_sSaved;
    bool m_bPretendPvrtc;
    int m_aiCounts[kCallKinds] = {};
    std::vector<int> m_viDrawElements;
    std::vector<SDrawArrays> m_vDrawArrays;
    std::vector<SUpload> m_vTexImages;
    std::vector<SUpload> m_vCompressed;
};

} // namespace platform
