#pragma once
// VazeziRU: the one facade through which the game drives the SWF runtime.
// It sets the runtime up once per process, plays one movie in one player,
// finds clips by dotted instance path and sets their texts, frames, state,
// position and colour, calls their script methods, and turns pointer
// states into events on the movie's clips (the input half,
// VazeziRUInput.cpp). ZoreDA derives from it and adds the menu stack.
#include <string>
#include <vector>

#include "swf/smart_ptr.h"

namespace swfrt {
class as_value;
class character;
struct filter;
class movie_def_impl;
class player;
class player_context;
class root;
}

class VazeziRU {
public:
    struct InitializationParameters {
        void* videoDriver = nullptr;
        void* textureLoader = nullptr;  // registered by the GUI manager itself
        int freeTypeCacheWidth = 1024;
        int freeTypeCacheHeight = 512;
        int bitmapCacheWidth = 256;
        int bitmapCacheHeight = 256;
        bool preloadFonts = true;
    };

    struct Cursor {
        float x = 0;
        float y = 0;
        float angle = 0;
        int pressed = 0;
    };

    enum EventKind {
        FOCUS_IN = 0,
        FOCUS_OUT = 1,
        CLICKED = 2,
        CONTROLLER_INPUT = 3,
        PRESS = 4,
        DRAG = 5,
        RELEASE = 6,
        RELEASE_OUTSIDE = 7,
        ROLL_OVER = 8,
        ROLL_OUT = 9,
    };

    struct Event {
        swfrt::character* character = nullptr;
        const char* name = "";
        int kind = 0;
        float x = 0;
        float y = 0;
        int pressed = 0;
        int keys = 0;
        int controller = 0;
        bool handled = false;
        char path[256] = {0};
    };

    class EventListener {
    public:
        virtual ~EventListener() = default;
        virtual void OnEvent(Event& event) = 0;
        virtual void OnFSCommand(const char* command, const char* args) = 0;
        virtual bool CanHandleEvent(Event&) { return true; }
    };

    // Input behaviour bits.
    enum {
        BEHAVIOR_MENU_FOCUS = 1,
        BEHAVIOR_HIT_FROM_ROOT = 4,
        BEHAVIOR_FOCUS_ON_PRESS = 8,
        BEHAVIOR_WAIT_FOR_CLICK = 16,
    };
    enum { SEARCH_VISIBLE = 1, SEARCH_ENABLED = 2, SEARCH_NAMED = 4 };
    static constexpr int kControllers = 4;
    static constexpr int kFormatBufferSize = 8192;
    static constexpr int kMaxSegment = 255;

    VazeziRU();
    virtual ~VazeziRU();
    VazeziRU(const VazeziRU&) = delete;
    VazeziRU& operator=(const VazeziRU&) = delete;

    // Once per process; later calls do nothing until Finalize.
    static void Initialize(InitializationParameters& parameters);
    static swfrt::player_context* CreateContext(InitializationParameters& parameters);
    static void Finalize();
    static swfrt::player_context* DefaultContext() { return s_default_context; }
    static void ClearFonts(swfrt::player_context* context = nullptr);

    // False when the movie could not be loaded: the facade then has no root
    // and every operation does nothing.
    virtual bool Load(const char* file, swfrt::player_context* context = nullptr);
    // As Load of the file, with a definition of it another player read:
    // the movie plays on a player of its own without being read again.
    bool Play(swfrt::movie_def_impl* def, const char* file, swfrt::player_context* context = nullptr);
    virtual void Unload();
    virtual void Update(int ms, bool catchUp);
    void Render();
    void SetViewport(int x, int y, int width, int height);
    void SetOrientation(int orientation);
    swfrt::root* GetRoot() const { return m_root.get_ptr(); }
    swfrt::character* GetFlashRoot() const;
    swfrt::character* GetContext() const { return m_context; }
    void SetContextCharacter(swfrt::character* context) { m_context = context; }
    const std::string& GetFileName() const { return m_sFileName; }

    // Lookup.
    swfrt::character* Find(const char* path, swfrt::character* from);
    swfrt::character* Find(const char* path);
    const std::vector<swfrt::character*>& FindCharacters(swfrt::character* from, const char* pattern, int flags);
    void CollectCharacters(swfrt::character* from, const char* pattern, int flags);

    // Text of a text field; other characters are left alone.
    bool SetText(swfrt::character* ch, const char* text, bool html);
    bool SetText(const char* path, const char* text, bool html);
    bool FormatText(swfrt::character* ch, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool FormatHTML(swfrt::character* ch, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Frames and state.
    bool GotoFrame(swfrt::character* ch, const char* label, bool play);
    bool GotoFrame(const char* path, const char* label, bool play);
    bool GotoFrame(swfrt::character* ch, int frame, bool play);
    bool IsAnimOver(swfrt::character* ch);
    bool SetEnabled(swfrt::character* ch, bool enable);
    bool SetEnabled(const char* path, bool enable);
    bool SetVisible(const char* path, bool visible);
    bool SetPosition(swfrt::character* ch, int x, int y);
    // In twips: positions between whole pixels.
    bool SetPositionTwips(swfrt::character* ch, float x, float y);
    bool SetColorTransform(swfrt::character* ch, unsigned mult, unsigned add);
    static bool IsSpriteEnabled(swfrt::character* ch);

    // Script.
    bool InvokeASCallback(swfrt::character* ch, const char* method, const swfrt::as_value* args, int nargs);
    bool InvokeASCallback(const char* path, const char* method, const swfrt::as_value* args, int nargs);
    void FSCommand(const char* command, const char* args);

    // Glyphs: renders the glyphs of every text field below root (the root
    // movie when null) into the glyph caches, so the first frame does not
    // stall on them. The text forms give the count of codes handled.
    bool PreloadGlyphs(swfrt::character* root = nullptr);
    int PreloadGlyphs(const char* utf8, const char* font, int size, bool bold, bool italic,
                      const swfrt::filter* filter);
    int PreloadGlyphs(const unsigned short* codes, int count, const char* font, int size, bool bold, bool italic,
                      const swfrt::filter* filter);

    // Input.
    bool UpdateCursor(const Cursor& cursor, int controller);
    void SendEvent(Event& event);
    void SetFocus(swfrt::character* ch, int controller);
    void SetFocus(const char* path, int controller);
    void ResetFocus(int controller) { SetFocus(static_cast<swfrt::character*>(nullptr), controller); }
    swfrt::character* GetFocus(int controller) const;
    bool HasPendingClick() const;
    void SetInputBehavior(int flags) { m_iInputBehavior = flags; }
    int GetInputBehavior() const { return m_iInputBehavior; }
    void SetEventListenerPtr(EventListener* listener) { m_pListener = listener; }
    EventListener* GetEventListener() const { return m_pListener; }
    static bool CanHandleMouse(swfrt::character* ch);
    // The runtime's fscommand hook; drops commands of any other movie.
    static void fscommand_callback_handler(swfrt::character* movieClip, const char* command, const char* args);

protected:
    // A new player of the file; then whether a root was made (the facade
    // is left empty when not).
    void StartPlayer(const char* file, swfrt::player_context* context);
    bool Started();
    struct Controller {
        float lastX = 0;
        float lastY = 0;
        float lastAngle = 0;
        int lastPressed = 0;
        swfrt::smart_ptr<swfrt::character> focus;
        swfrt::smart_ptr<swfrt::character> hover;
        swfrt::smart_ptr<swfrt::character> cursorClip;
        swfrt::smart_ptr<swfrt::character> clicked;
        swfrt::smart_ptr<swfrt::character> active;
        bool enabled = true;
    };

    // The shallowest character at or below from named exactly the length
    // bytes at segment; on a tie the first in depth-first order.
    swfrt::character* FindShallowest(swfrt::character* from, const char* segment, int length);
    void SendSimpleEvent(swfrt::character* ch, int kind, float x, float y, int pressed, int controller);
    void ClearControllers();
    static void ClearTextFields(swfrt::character* ch);

    std::vector<swfrt::character*> m_vCollector;
    swfrt::smart_ptr<swfrt::player> m_player;
    swfrt::smart_ptr<swfrt::root> m_root;
    swfrt::character* m_context = nullptr;
    std::string m_sFileName;
    Controller m_aControllers[kControllers];
    int m_iInputBehavior = 0;
    EventListener* m_pListener = nullptr;

    static swfrt::player_context* s_default_context;
};
