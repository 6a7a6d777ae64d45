// The one place that hands every feature's rows to the tables the lower layers read.
#pragma once

class GameFeatures {
public:
    // Registers the battle kinds of every feature folder, and the village interiors a feature
    // folder builds. Registration is explicit because a
    // static library drops self-registering objects nobody references. Safe to call again.
    static void RegisterAll();
    // The decoders of every command a shared world's server serves (RegisterAll includes
    // them): the server registers these alone. Safe to call again.
    static void RegisterCommandWire();
    // On the shared world's server, at start: the catalogues of the content folder
    // (KV_CONTENT_DIR, else the source tree's) that the commands' decoders derive grants
    // from. False, with the reason logged, when one could not be read; its commands refuse.
    static bool InstallServerTables();
};
