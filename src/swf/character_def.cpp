/*
 * Makes instances from a definition and runs their script class constructors. The instance's
 * player decides which class is used, so one definition can serve several players with separate
 * registrations.
 */
#include "swf/character_def.h"

#include "swf/character.h"
#include "swf/generic_character.h"
#include "swf/player.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_function.h"

namespace swfrt {

character_def::character_def(player* owner) : m_player(owner)
{
}

player* character_def::player_for(const character* parent) const
{
    player* owner = parent ? parent->get_player() : nullptr;
    return owner ? owner : get_player();
}

character* character_def::create_character_instance(character* parent, int id)
{
    return new (swf::MEMHINT_DEFAULT) generic_character(player_for(parent), this, parent, id);
}

void character_def::instanciate_registered_class(character* instance)
{
    player* owner = instance ? instance->get_player() : nullptr;
    if (!owner)
        return;
    as_function* constructor = owner->get_registered_class(this);
    if (!constructor) {
        constructor = instanciate_class(instance);
        if (!constructor)
            return;
        // Remembered per player, so later instances skip instanciate_class(). A null result is not
        // recorded, and the next instance asks again.
        owner->set_registered_class(this, as_value(static_cast<as_object*>(constructor)));
    }
    // Both references are held until the end because the constructor's script may drop the others.
    // The prototype is set up before the call so that the constructor can already use it.
    smart_ptr<as_function> keep(constructor);
    smart_ptr<character> keep_instance(instance);
    instance->set_this_redirect(instance);
    const as_value constructor_value(static_cast<as_object*>(constructor));
    instance->create_proto(constructor_value);
    as_environment env(owner);
    call_method(constructor_value, &env, as_value(static_cast<as_object*>(instance)), 0, env.get_top_index());
}

} // namespace swfrt
