// A minigame's paid second chance: one fixed token sale, checked and charged in one write.
#pragma once

#include <functional>

#include "backend/balance_commands.h"

// Shows the loading overlay and posts the own user's sale. When it is charged, the funds bar
// and the token log follow and `paid` runs; when it is refused (too few tokens) a one-button
// notice of the refusal (or `notEnough`) runs `failed` on its OK; a failed write runs
// `failed` at once, the error screen having shown. Callbacks land on the main thread; the
// caller guards them against a run that is over.
void SpendOnMinigame(const char* sale, const FixedSpend::Sale& price, const char* reason, const char* notEnough,
                     std::function<void()> paid, std::function<void()> failed);
