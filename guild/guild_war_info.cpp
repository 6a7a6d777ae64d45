// The guild war schedule's registration.
#include "guild/guild_war_info.h"

void GuildWarInfo::Awake() { engine::RegisterInstance(Instance, this); }

void GuildWarInfo::OnDestroy() { engine::UnregisterInstance(Instance, this); }
