// The guild war result panel.
#include "guild/canvas_guild_war_complete.h"

void CanvasGuildWarComplete::Show() { gameObject()->SetActive(true); }

void CanvasGuildWarComplete::Hide() { gameObject()->SetActive(false); }
