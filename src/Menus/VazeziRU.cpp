/*
 * Wraps the SWF runtime for the menus: each facade owns one player and its root movie, finds clips
 * by dotted path and changes their text, frame, place or color. Initialize registers the
 * process-wide hooks and creates the default context that Load and Play fall back on, so it has to
 * run before them. Update moves the movie on and sends the clicks that waited for an animation.
 * Script commands come back through the player's user data to the facade and on to its listener.
 * The searches share one collector vector, so a later search can overwrite an earlier result.
 */
#include "Menus/VazeziRU.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "swf/action_calls.h"
#include "swf/as_value.h"
#include "swf/avm2_bytecode.h"
#include "swf/bitmap_glyph_provider.h"
#include "swf/character.h"
#include "swf/edit_text_character.h"
#include "swf/font.h"
#include "swf/glyph_provider.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/player_context.h"
#include "swf/render_handler.h"
#include "swf/render_handler_gles.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_alloc.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/tag_loaders.h"
#include "swf/utf8.h"
#include "swf/vx_file.h"

using swfrt::character;

// Shared by the facades that name no context of their own; being set also marks that Initialize
// has run.
swfrt::player_context* VazeziRU::s_default_context = nullptr;

namespace {

// One buffer for every facade: each FormatText or FormatHTML overwrites it, so the two must not
// run on different threads at once.
char s_stringBuffer[VazeziRU::kFormatBufferSize];

swfrt::vx_file* OpenForReading(const char* name)
{
    return new (swf::MEMHINT_DEFAULT) swfrt::vx_file(name, "rb");
}

// Null gives false, so callers can test a pointer and its type in one step before the static_cast.
bool IsSprite(character* ch)
{
    return ch && ch->is(swfrt::AS_SPRITE);
}

bool IsTextField(character* ch)
{
    return ch && ch->is(swfrt::AS_EDIT_TEXT);
}

// What the glyph caches key a filtered glyph by.
swfrt::glyph_texture_cache::filter_info FilterInfoOf(const swfrt::filter* f)
{
    swfrt::glyph_texture_cache::filter_info info;
    if (!f)
        return info;
    // Bounds the value before the cast, since converting an out-of-range float to uint8_t is
    // undefined: 300 becomes 255, and 4.7 becomes 4.
    auto clamp = [](float v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    if (f->m_id == swfrt::filter::GLOW) {
        // The glow key has a single number, so the larger blur stands for both: 4 by 6 gives 6.
        // Filter kinds not handled here keep the key of an unfiltered glyph.
        info.m_glow = clamp(f->m_blur_x > f->m_blur_y ? f->m_blur_x : f->m_blur_y);
    } else if (f->m_id == swfrt::filter::DROP_SHADOW || f->m_id == swfrt::filter::BLUR) {
        info.m_blur_x = clamp(f->m_blur_x);
        info.m_blur_y = clamp(f->m_blur_y);
    }
    return info;
}

} // namespace

VazeziRU::VazeziRU() = default;

VazeziRU::~VazeziRU()
{
    Unload();
}

void VazeziRU::Initialize(InitializationParameters& parameters)
{
    // A second call changes nothing, even with other parameters, until Finalize has cleared the
    // context.
    if (s_default_context)
        return;
    swfrt::register_file_opener_callback(OpenForReading);
    swfrt::register_fscommand_callback(fscommand_callback_handler);
    swfrt::register_sprite_can_handle_mouse_event_callback(CanHandleMouse);
    // A handler installed beforehand is kept, but it too is deleted by Finalize, so it must come
    // from new and have no other owner.
    if (!swfrt::get_render_handler()) {
        swfrt::render_handler* handler = swfrt::create_render_handler_gles(parameters.videoDriver);
        swfrt::set_render_handler(handler);
        if (handler) {
            handler->open();
            handler->set_antialiased(true);
        }
    }
    // The cast switches off type checking: the loader passed in must really have the signature of
    // texture_loader_callback.
    if (parameters.textureLoader)
        swfrt::register_texture_loader_callback(
            reinterpret_cast<swfrt::texture_loader_callback>(parameters.textureLoader));
    swfrt::standard_method_map_init();
    s_default_context = CreateContext(parameters);
    // The static is a plain pointer, so its reference is counted by hand; Finalize drops it.
    s_default_context->add_ref();
}

// Returns the context without taking a reference; the caller has to add one to keep it.
swfrt::player_context* VazeziRU::CreateContext(InitializationParameters& parameters)
{
    swfrt::player_context* context = new (swf::MEMHINT_DEFAULT) swfrt::player_context();
    context->set_glyph_provider(new swfrt::glyph_provider(parameters.freeTypeCacheWidth,
                                                          parameters.freeTypeCacheHeight, parameters.preloadFonts));
    // Without both sizes the bitmap provider keeps no cache.
    const bool cache = parameters.bitmapCacheWidth > 0 && parameters.bitmapCacheHeight > 0;
    context->set_bitmap_glyph_provider(new swfrt::default_bitmap_glyph_provider(
        cache ? parameters.bitmapCacheWidth : 0, cache ? parameters.bitmapCacheHeight : 0, parameters.preloadFonts));
    return context;
}

// Undoes Initialize and empties the runtime's global tables. With the default context null again,
// a later Initialize starts afresh.
void VazeziRU::Finalize()
{
    if (s_default_context) {
        s_default_context->drop_ref();
        s_default_context = nullptr;
    }
    if (swfrt::render_handler* handler = swfrt::get_render_handler()) {
        // Unregistered before the delete, so nothing that runs during the destruction can still
        // get the handler.
        swfrt::set_render_handler(nullptr);
        delete handler;
    }
    swfrt::clears_tag_loaders();
    swfrt::clear_shared_libs();
    swfrt::clear_standard_fnames();
    swfrt::clear_standard_method_map();
    swfrt::clear_standard_property_map();
    swfrt::clear_disasm();
}

// A null context means the default one. Besides dropping the fonts, this empties the text fields
// of the movies playing in the context, so menus have to set their texts again.
void VazeziRU::ClearFonts(swfrt::player_context* context)
{
    if (!context)
        context = s_default_context;
    if (!context)
        return;
    if (swfrt::glyph_provider* provider = context->get_glyph_provider())
        provider->clear_fonts();
    if (swfrt::bitmap_glyph_provider* provider = context->get_bitmap_glyph_provider())
        provider->clear_fonts();
    for (int i = 0; i < context->get_players().size(); ++i) {
        swfrt::player* p = context->get_players()[i];
        swfrt::root* r = p ? p->get_root() : nullptr;
        if (!r)
            continue;
        ClearTextFields(r->get_root_movie());
    }
}

// Walks the clip and its descendants depth first.
void VazeziRU::ClearTextFields(character* ch)
{
    if (!ch)
        return;
    if (IsTextField(ch))
        static_cast<swfrt::edit_text_character*>(ch)->set_text_value("", false);
    if (IsSprite(ch)) {
        swfrt::display_list& list = static_cast<swfrt::sprite_instance*>(ch)->get_display_list();
        for (int i = 0; i < list.size(); ++i)
            ClearTextFields(list.get_character(i));
    }
}

// Replaces the movie already loaded. On failure the old one is gone too and the facade stays
// unloaded.
bool VazeziRU::Load(const char* file, swfrt::player_context* context)
{
    StartPlayer(file, context);
    m_root = m_player->load_file(m_sFileName.c_str());
    return Started();
}

// Starts a movie from a definition already at hand; the file name only serves for the name and the
// working folder. A null definition leaves m_root null, so Started reports failure.
bool VazeziRU::Play(swfrt::movie_def_impl* def, const char* file, swfrt::player_context* context)
{
    StartPlayer(file, context);
    if (def)
        m_root = def->create_instance_for(m_player.get_ptr());
    return Started();
}

void VazeziRU::StartPlayer(const char* file, swfrt::player_context* context)
{
    // Releases the old movie while its player still exists.
    Unload();
    m_sFileName = file ? file : "";
    if (!context)
        context = s_default_context;
    m_player = new (swf::MEMHINT_DEFAULT) swfrt::player(context);
    // This back pointer is how fscommand_callback_handler finds the facade; Unload takes it away
    // again.
    m_player->set_userdata(this);
    // Accepts both kinds of slash and keeps the last one: "menus/main.swf" gives "menus/". A bare
    // file name leaves the player's working folder as it was.
    const size_t cut = m_sFileName.find_last_of("/\\");
    if (cut != std::string::npos)
        m_player->set_workdir(m_sFileName.substr(0, cut + 1).c_str());
}

bool VazeziRU::Started()
{
    // A root without a movie counts as a failure as well, so after success GetFlashRoot returns a
    // movie until Unload.
    if (!m_root || !m_root->get_root_movie()) {
        m_root = nullptr;
        m_player = nullptr;
        return false;
    }
    // Path searches begin at the root movie until another context is set.
    m_context = m_root->get_root_movie();
    return true;
}

// Harmless when nothing is loaded, which the destructor and StartPlayer rely on. Pointers into the
// movie are cleared before the root and the player are let go.
void VazeziRU::Unload()
{
    if (m_root)
        if (swfrt::render_handler* handler = swfrt::get_render_handler())
            handler->reset();
    ClearControllers();
    m_vCollector.clear();
    m_context = nullptr;
    m_root = nullptr;
    if (m_player)
        m_player->set_userdata(nullptr);
    m_player = nullptr;
}

// Empties the clip slots of each controller, so none points into a movie that is being unloaded.
void VazeziRU::ClearControllers()
{
    for (Controller& c : m_aControllers) {
        c.focus = nullptr;
        c.hover = nullptr;
        c.cursorClip = nullptr;
        c.clicked = nullptr;
        c.active = nullptr;
    }
}

void VazeziRU::Update(int ms, bool catchUp)
{
    if (!m_root)
        return;
    m_root->advance(static_cast<float>(ms / 1000.0), catchUp);
    for (int n = 0; n < kControllers; ++n) {
        Controller& c = m_aControllers[n];
        // A click is reported only once the clip has stopped playing, so its press animation can
        // finish first.
        if (c.clicked && c.clicked->get_play_state() == character::STOP) {
            // The local reference keeps the clip alive during the event. The slot is emptied
            // before sending, so the click goes out once and a new one set by the handler is not
            // wiped out.
            swfrt::smart_ptr<character> clicked = c.clicked;
            c.clicked = nullptr;
            SendSimpleEvent(clicked.get_ptr(), CLICKED, 0, 0, 0, n);
        }
    }
}

void VazeziRU::Render()
{
    if (m_root)
        m_root->display();
}

void VazeziRU::SetViewport(int x, int y, int width, int height)
{
    if (m_root)
        m_root->set_display_viewport(x, y, width, height);
}

// Acts on the shared render handler, so it turns the output of every facade.
void VazeziRU::SetOrientation(int orientation)
{
    if (swfrt::render_handler* handler = swfrt::get_render_handler())
        handler->set_orientation(static_cast<swfrt::orientation_mode>(orientation));
}

character* VazeziRU::GetFlashRoot() const
{
    return m_root ? m_root->get_root_movie() : nullptr;
}

void VazeziRU::CollectCharacters(character* ch, const char* pattern, int flags)
{
    if (!ch)
        return;
    // A hidden clip, or a disabled sprite below, takes its whole subtree out of the search. A name
    // that does not match leaves out only the clip itself.
    if ((flags & SEARCH_VISIBLE) && !ch->get_visible())
        return;
    if ((flags & SEARCH_ENABLED) && IsSprite(ch) && !IsSpriteEnabled(ch))
        return;
    const char* name = ch->get_name().c_str();
    // The pattern matches anywhere in the name and minds case: "btn" finds "btn_ok" and "my_btn".
    // A null pattern matches every name.
    if ((!pattern || std::strstr(name, pattern)) && !((flags & SEARCH_NAMED) && !*name))
        m_vCollector.push_back(ch);
    if (IsSprite(ch)) {
        swfrt::display_list& list = static_cast<swfrt::sprite_instance*>(ch)->get_display_list();
        for (int i = 0; i < list.size(); ++i)
            CollectCharacters(list.get_character(i), pattern, flags);
    }
}

// The reference is to the shared collector: another search or Unload changes its contents. Copy
// the result before calling anything that may search.
const std::vector<character*>& VazeziRU::FindCharacters(character* from, const char* pattern, int flags)
{
    m_vCollector.clear();
    CollectCharacters(from, pattern, flags);
    return m_vCollector;
}

// Finds the nearest clip with the name, the start included. The segment is part of a longer path
// without its own terminator, hence the length and memcmp. The start must not be null.
character* VazeziRU::FindShallowest(character* from, const char* segment, int length)
{
    if (length == 0)
        return nullptr;
    const swfrt::vx_string& own = from->get_name();
    if (own.length() == length && std::memcmp(own.c_str(), segment, static_cast<size_t>(length)) == 0)
        return from;
    if (!IsSprite(from))
        return nullptr;
    // Each clip's children are looked up by name through its display list's
    // table; most paths name a child.
    swfrt::display_list& top = static_cast<swfrt::sprite_instance*>(from)->get_display_list();
    if (character* child = top.find_named(segment, length))
        return child;
    // Level by level: the first level that holds the name has the shallowest
    // matches, and within a level the clips' order is the depth-first order,
    // so the first clip with such a child holds the match a full depth-first
    // collection takes.
    m_vCollector.clear();
    for (int c = 0; c < top.size(); ++c)
        if (character* child = top.get_character(c))
            m_vCollector.push_back(child);
    // The vector holds the levels one after another; levelStart to levelEnd is the level at hand,
    // and its children are added behind it.
    size_t levelStart = 0;
    while (levelStart < m_vCollector.size()) {
        const size_t levelEnd = m_vCollector.size();
        for (size_t i = levelStart; i < levelEnd; ++i)
            if (IsSprite(m_vCollector[i]))
                if (character* child = static_cast<swfrt::sprite_instance*>(m_vCollector[i])
                                           ->get_display_list()
                                           .find_named(segment, length))
                    return child;
        // Indexes instead of iterators, because push_back may move the vector's storage while the
        // level is still being read.
        for (size_t i = levelStart; i < levelEnd; ++i) {
            if (!IsSprite(m_vCollector[i]))
                continue;
            swfrt::display_list& list = static_cast<swfrt::sprite_instance*>(m_vCollector[i])->get_display_list();
            for (int c = 0; c < list.size(); ++c)
                if (character* child = list.get_character(c))
                    m_vCollector.push_back(child);
        }
        levelStart = levelEnd;
    }
    return nullptr;
}

// Each segment is looked for at any depth below the last match, or is that match's own name: from
// a clip named "menu", both "menu.ok" and "ok" reach its "ok". An earlier segment is not tried
// again elsewhere when a later one fails. An empty segment, as in "a..b", finds nothing.
character* VazeziRU::Find(const char* path, character* from)
{
    if (!path || !from)
        return nullptr;
    const char* p = path;
    while (true) {
        const char* dot = std::strchr(p, '.');
        const size_t length = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
        // A segment longer than any instance name can match nothing.
        if (length > static_cast<size_t>(kMaxSegment))
            return nullptr;
        from = FindShallowest(from, p, static_cast<int>(length));
        if (!from || !dot)
            return from;
        p = dot + 1;
    }
}

// Tries the current context first, then the whole movie, and last the runtime's own target lookup.
// A name that occurs in both places thus resolves inside the context.
character* VazeziRU::Find(const char* path)
{
    if (!path || !m_root)
        return nullptr;
    if (character* ch = Find(path, m_context))
        return ch;
    character* movie = GetFlashRoot();
    if (character* ch = Find(path, movie))
        return ch;
    if (!movie)
        return nullptr;
    swfrt::as_object* target = movie->find_target(swfrt::as_value(path));
    // The lookup may return an object that is no character, so the type is checked before the
    // cast.
    if (target && target->is(swfrt::AS_CHARACTER))
        return static_cast<character*>(target);
    return nullptr;
}

// Null text empties the field here, while the path overload refuses it and leaves the field as it
// is.
bool VazeziRU::SetText(character* ch, const char* text, bool html)
{
    if (!IsTextField(ch))
        return false;
    static_cast<swfrt::edit_text_character*>(ch)->set_text_value(text ? text : "", html);
    return true;
}

bool VazeziRU::SetText(const char* path, const char* text, bool html)
{
    if (!text)
        return false;
    return SetText(Find(path), text, html);
}

bool VazeziRU::FormatText(character* ch, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut to its size less one and still terminated.
    std::vsnprintf(s_stringBuffer, sizeof s_stringBuffer, format, args);
    va_end(args);
    return SetText(ch, s_stringBuffer, false);
}

bool VazeziRU::FormatHTML(character* ch, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_stringBuffer, sizeof s_stringBuffer, format, args);
    va_end(args);
    return SetText(ch, s_stringBuffer, true);
}

// The play state changes only when the label exists; a failed jump leaves the clip running or
// stopped as before.
bool VazeziRU::GotoFrame(character* ch, const char* label, bool play)
{
    if (!IsSprite(ch) || !label || !ch->goto_labeled_frame(label))
        return false;
    ch->set_play_state(play ? character::PLAY : character::STOP);
    return true;
}

bool VazeziRU::GotoFrame(const char* path, const char* label, bool play)
{
    return GotoFrame(Find(path), label, play);
}

bool VazeziRU::GotoFrame(character* ch, int frame, bool play)
{
    if (!IsSprite(ch))
        return false;
    ch->goto_frame(frame);
    ch->set_play_state(play ? character::PLAY : character::STOP);
    return true;
}

// Frames count from 0, so a clip of ten frames is over at frame 9 and a clip of one frame at once.
bool VazeziRU::IsAnimOver(character* ch)
{
    return IsSprite(ch) && ch->get_current_frame() >= ch->get_frame_count() - 1;
}

// A clip without an "enabled" member counts as enabled, and so does null.
bool VazeziRU::IsSpriteEnabled(character* ch)
{
    swfrt::as_value enabled;
    if (!ch || !ch->get_member("enabled", &enabled))
        return true;
    return enabled.to_bool();
}

bool VazeziRU::SetEnabled(character* ch, bool enable)
{
    if (!IsSprite(ch))
        return false;
    // No change means no jump, so repeated calls do not restart the animation. False therefore
    // does not always mean failure.
    if (IsSpriteEnabled(ch) == enable)
        return false;
    bool found;
    if (enable)
        found = GotoFrame(ch, "activated", true) || GotoFrame(ch, "focus_out", true);
    else
        found = GotoFrame(ch, "disabled", true);
    // Set even when no label was found: the result tells whether an animation started, not whether
    // the state changed.
    ch->set_member("enabled", swfrt::as_value(enable));
    return found;
}

bool VazeziRU::SetEnabled(const char* path, bool enable)
{
    return SetEnabled(Find(path), enable);
}

bool VazeziRU::SetVisible(const char* path, bool visible)
{
    character* ch = Find(path);
    if (!ch)
        return false;
    ch->set_visible(visible);
    return true;
}

bool VazeziRU::SetPosition(character* ch, int x, int y)
{
    // The runtime measures in twips, 20 to a pixel: x 10 becomes 200.
    return SetPositionTwips(ch, static_cast<float>(x * 20), static_cast<float>(y * 20));
}

bool VazeziRU::SetPositionTwips(character* ch, float x, float y)
{
    if (!ch)
        return false;
    const swfrt::matrix& old = ch->get_matrix();
    const float a = old.m_[0][0], b = old.m_[1][0], c = old.m_[0][1], d = old.m_[1][1];
    // The matrix is rebuilt from scale and rotation around the new position, so a skew is not
    // carried over. The scales are the lengths of the two columns.
    float sx = std::sqrt(a * a + b * b);
    // A negative determinant means a mirrored clip, and lengths lose that sign. With a = -2, d = 1
    // and b = c = 0 the length is 2 and the determinant -2, so sx becomes -2.
    if (a * d - c * b < 0)
        sx = -sx;
    const float sy = std::sqrt(c * c + d * d);
    const float r = old.get_rotation();
    swfrt::matrix m;
    m.m_[0][2] = x;
    m.m_[1][2] = y;
    m.set_scale_rotation(sx, sy, r);
    ch->set_matrix(m);
    return true;
}

bool VazeziRU::SetColorTransform(character* ch, unsigned mult, unsigned add)
{
    if (!ch)
        return false;
    auto channel = [](unsigned word, int shift) { return static_cast<float>((word >> shift) & 0xFF); };
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    swfrt::cxform cx;
    const int shifts[4] = {16, 8, 0, 24};  // red, green, blue, alpha of 0xAARRGGBB
    for (int i = 0; i < 4; ++i) {
        // Factors run from 0 to 1 while addends stay 0 to 255. A mult of 0x80FFFFFF gives alpha
        // 128 / 255, about 0.5, and leaves the colors at 1; mult 0xFFFFFFFF with add 0 changes
        // nothing.
        cx.m_[i][0] = finite(channel(mult, shifts[i]) / 255.0f);
        cx.m_[i][1] = finite(channel(add, shifts[i]));
    }
    ch->set_cxform(cx);
    return true;
}

bool VazeziRU::InvokeASCallback(character* ch, const char* method, const swfrt::as_value* args, int nargs)
{
    if (!ch || !method)
        return false;
    // The call needs a sprite's environment, so a text field or other clip borrows its parent's;
    // the method is still called on the clip itself.
    character* target = IsSprite(ch) ? ch : ch->get_parent();
    if (!IsSprite(target))
        return false;
    // The script may remove the clip it runs on; this reference keeps it alive until the call
    // returns.
    swfrt::smart_ptr<character> hold(ch);
    swfrt::call_method(target->get_environment(), ch, method, args, nargs);
    // Says that the call was made; the script's own result is dropped.
    return true;
}

bool VazeziRU::InvokeASCallback(const char* path, const char* method, const swfrt::as_value* args, int nargs)
{
    return InvokeASCallback(Find(path), method, args, nargs);
}

// Hands a command straight to the listener, without the movie checks of
// fscommand_callback_handler.
void VazeziRU::FSCommand(const char* command, const char* args)
{
    if (m_pListener)
        m_pListener->OnFSCommand(command, args);
}

// Fills the glyph caches with the texts now in the fields under a root, hidden ones included, null
// meaning the whole movie. The result is true even when there was nothing to do.
bool VazeziRU::PreloadGlyphs(character* root)
{
    if (!root)
        root = GetFlashRoot();
    if (!root)
        return true;
    // The collector is shared with every search: copy it first.
    const std::vector<character*> all = FindCharacters(root, nullptr, 0);
    for (character* ch : all) {
        if (!IsTextField(ch))
            continue;
        swfrt::edit_text_character* field = static_cast<swfrt::edit_text_character*>(ch);
        swfrt::font* f = field->get_font();
        if (!f)
            continue;
        const char* text = field->get_text().c_str();
        // The height is in twips: 240 gives size 12.
        const int size = static_cast<int>(field->get_text_height() / 20);
        const char* name = f->get_name().c_str();
        // The cache keys glyphs by filter as well, so each filter of the field gets its own pass,
        // and the plain glyphs follow.
        if (const swfrt::effect* e = field->get_effect_ptr())
            for (int i = 0; i < e->m_filters.size(); ++i)
                PreloadGlyphs(text, name, size, f->is_bold(), f->is_italic(), &e->m_filters[i]);
        PreloadGlyphs(text, name, size, f->is_bold(), f->is_italic(), nullptr);
    }
    return true;
}

int VazeziRU::PreloadGlyphs(const char* utf8, const char* fontName, int size, bool bold, bool italic,
                            const swfrt::filter* filter)
{
    if (!utf8)
        return 0;
    std::vector<unsigned short> codes;
    const char* cursor = utf8;
    while (const uint32_t code = swfrt::decode_next_unicode_character(&cursor))
        codes.push_back(static_cast<unsigned short>(code));
    return PreloadGlyphs(codes.data(), static_cast<int>(codes.size()), fontName, size, bold, italic, filter);
}

int VazeziRU::PreloadGlyphs(const unsigned short* codes, int count, const char* fontName, int size, bool bold,
                            bool italic, const swfrt::filter* filter)
{
    if (!m_player || !codes || count <= 0 || !fontName)
        return 0;
    // A temporary font that carries just the name and style the glyph lookup needs.
    swfrt::smart_ptr<swfrt::font> f = new (swf::MEMHINT_DEFAULT) swfrt::font(m_player.get_ptr());
    f->set_name(fontName);
    f->set_bold(bold);
    f->set_italic(italic);
    swfrt::player_context* context = m_player->get_context();
    swfrt::glyph_provider* freeType = context ? context->get_glyph_provider() : nullptr;
    swfrt::bitmap_glyph_provider* bitmaps = context ? context->get_bitmap_glyph_provider() : nullptr;
    const swfrt::glyph_texture_cache::filter_info info = FilterInfoOf(filter);
    int handled = 0;
    for (int i = 0; i < count; ++i) {
        swfrt::glyph g;
        if (!f->get_glyph(&g, codes[i], size))
            continue;
        // Counts the glyphs the font delivered, whether or not a cache took them.
        ++handled;
        swfrt::rect texels;
        // Asking for the region is what brings the glyph into the cache; the rectangle itself is
        // not used. Glyphs with a font face go to the FreeType cache, those of a bitmap font to
        // the other, which takes no filter.
        if (g.m_bitmap && g.m_face && freeType && freeType->get_glyph_cache())
            freeType->get_glyph_cache()->get_glyph_region(codes[i], g.m_face, size, info, texels);
        else if (g.m_bitmap && g.m_bitmap_font && bitmaps && bitmaps->get_glyph_cache())
            bitmaps->get_glyph_cache()->get_glyph_region(codes[i], g.m_bitmap_font, size, texels);
    }
    return handled;
}

// The one handler for all players, registered by Initialize; the clip's player leads to the facade
// it belongs to.
void VazeziRU::fscommand_callback_handler(character* movieClip, const char* command, const char* args)
{
    if (!movieClip)
        return;
    swfrt::player* owner = movieClip->get_player();
    if (!owner)
        return;
    VazeziRU* facade = static_cast<VazeziRU*>(owner->get_userdata());
    // Commands sent while load_file still runs are dropped here, as m_root is set only after it
    // returns. The test also guards the use of GetFlashRoot below.
    if (!facade || !facade->m_pListener || !facade->m_root)
        return;
    // Only the movie the facade loaded may command the menus; a movie
    // loaded into one of its clips may not.
    if (movieClip->get_movie_definition() != facade->GetFlashRoot()->get_movie_definition())
        return;
    facade->m_pListener->OnFSCommand(command, args);
}
