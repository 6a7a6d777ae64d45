// A headless live match played from a script, so two real game processes can meet in one room.
#pragma once

#include <string>

// One command a line; "#" starts a comment. Every wait gives up after 60 s of real time, the
// wait of `match` for the battle after 240 s.
//   as USER           plays as USER
//   await_room ROOM   waits until ROOM exists (a guest waits for its host)
//   join ROOM         joins ROOM, or creates it as host; waits until the room's first version
//                     has come back to its listener
//   wait_guest        waits until the room has a guest
//   wait_write_by USER  waits until a signal USER wrote has been seen
//   signals N         writes N "charge" signals, one after another
//   paced N           writes N "charge" signals stamped with the steady clock, each once the
//                     last one has come back
//   latencies N       waits for N stamped signals of the other side, then prints
//                     "latency_us MICROS" for each: its write to this side's handler
//   wait_seen N       waits until N signals (not "join_room") have been seen, both sides' together
//   report            prints "seen VERSION SIGNAL WRITER KEY" for each version seen, in order
//   delete            stops listening and deletes the room
//   name NAME         the character's name for "enter"
//   enter             loads the game and enters the village with the first slot's character,
//                     made for USER; the match then runs on a clock held near real time
//   match ROOM        enters ROOM through the game's own match controller; prints
//                     "room ROOM host" (or "guest") once the room is listened to, then waits
//                     for the battle
//   policy ACT [N]    from the own turn N on (0 by default) each own turn does ACT: attack,
//                     charge, skip, run, or vanish (the process dies at once); attack before N
//   await_end         waits until the match ends; "end TITLE | REASON" is printed as it does
//   await_open        waits until the newest open room is one another player may join
//   fight             after `enter`: opens the live lobby through the village's hall (level 20
//                     at least) and presses Fight once it has settled, printing "pressed MICROS";
//                     then waits for the battle and prints "battle MICROS" (the steady clock)
// A played match prints "act TURN ACT" for every own turn and, whenever both turn flags
// complete, "state TURN HOST GUEST": each fighter's HP, CP, turns and effects.
// On SIGTERM the script runs no more lines: it deletes the room it joined and prints "stopped".
// Lines the script prints start with "pvp ". The run fails (exit 1) on an unknown command,
// a disconnect or a wait that gave up.
namespace pvp_script {

// Starts the script's player; false (with the reason on stderr) when the file cannot be read.
bool Start(const std::string& file);
// 0 once the script has ended well, 1 once it failed, -1 while it runs.
int Result();
// Game seconds a real second may run while a match is played (0: as fast as frames come). A
// played match holds the clock near real time, so its waits and silence watch mean on both
// processes what they mean on a device.
double Pace();

}  // namespace pvp_script
