# The online raid, its boards and rewards, and its free attack fought to the end.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 60

# Back on the same machine: the terms stay agreed, and the character plays from its slot
# into the village, its tutorials all seen.
wait     |                                       |           | hub+title+terms
see      | MessagePanel/Window/TosAgree/Box/Check |          | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub

# The online raid: the boss with its share of HP and the free attack, its leaderboard, the
# reward tiers, a past raid's leaderboard and its claim (a new character is not in its top 50);
# then the free attack is fought until the player falls, the damage is settled and the result
# confirmed, and the village comes back with the attack used.
click    | MainHub/Menu/BtnVillage               |           | hub+village
click    | Menu/Page0/BtnOnlineRaid              |           | hub+village+raid+raidwindow
shows    | RaidWindow/BossHp                     | HP: 74.60000% | -
shows    | RaidWindow/AttacksLeft                | 1/1       | -
shows    | RaidWindow/DamageDealt                | Your total damage dealt: 0 | -
click    | RaidWindow/BtnLeaderboard             |           | hub+village+raid+raidwindow+raidboard
shows    | RaidLeaderboard/Window/List/Content/Rank1/PlayerName | Mizuki | -
click    | RaidLeaderboard/Window/TitleBand/Close |          | hub+village+raid+raidwindow
click    | RaidWindow/BtnRewards                 |           | hub+village+raid+raidwindow+raidrewards
shows    | Rewards/Tier_top40to50/Reward0/Name   | 100 tokens | -
click    | Rewards/BtnClose                      |           | hub+village+raid+raidwindow
click    | RaidWindow/BtnHistory                 |           | hub+village+raid+raidwindow+raidhistory
see      | RaidHistory/Choice                    |           | hub+village+raid+raidwindow+raidhistory
click    | RaidHistory/BtnNext                   |           | hub+village+raid+raidwindow+raidhistory+pastboard
shows    | HistoryLeaderboard/Window/List/Content/Rank1/PlayerName | Daigo | -
click    | HistoryLeaderboard/Window/TitleBand/Close |       | hub+village+raid+raidwindow+raidhistory
click    | RaidHistory/BtnClaim                  |           | hub+village+raid+raidwindow+raidhistory+popup
shows    | MainPanel/Message                     | Only the top 50 | -
click    | MainPanel/Yes                         |           | hub+village+raid+raidwindow+raidhistory
click    | RaidHistory/BtnClose                  |           | hub+village+raid+raidwindow
click    | RaidWindow/BtnAttack                  |           | *
loop     | raidfight                             | 150       | hub+village
case     | raidfight                             |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | raidfight                             |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | raidfight                             |           | hub+battle+popup
shows    | MainPanel/Message                     | Raid finished | -
click    | MainPanel/Yes                         |           | *
case     | raidfight                             |           | hub+battle+menu+popup
shows    | MainPanel/Message                     | Raid finished | -
click    | MainPanel/Yes                         |           | *
end      | raidfight                             |           | *
click    | Menu/Page0/BtnOnlineRaid              |           | hub+village+raid+raidwindow
shows    | RaidWindow/AttacksLeft                | 0/1       | -
click    | RaidWindow/BtnClose                   |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub


# Leave by the back key's quit dialog.
key      | escape                                |           | hub+quit
click    | CanvasQuit/Main/BtnQuit               |           | quit
