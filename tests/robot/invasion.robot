# The village invasion in the window, by a strong Jounin with the last energy of the day and
# 20 tokens (invasion.seed.json) while an invasion of 1200 invaders runs: the pool, the energy
# and the board, one invasion battle fought and won, its kills on the window, the cheapest
# reward claimed, a second claim of it refused, and a fight with no energy left refused.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 120

screen  invasion      VillageScreen/CanvasVillageInvasion
screen  invboard      CanvasVillageInvasion/Leaderboard/Window

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | *
loop     | welcome                               | 10        | hub+village
case     | welcome                               |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | welcome                               |           | *

# The window: the pool, the day's last energy, no kills yet, and the run's board.
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page3/BtnInvasion                |           | hub+village+invasion
see      | CanvasVillageInvasion/Window/Rewards/Reward_token-50 | | hub+village+invasion
shows    | CanvasVillageInvasion/Window/Title    | Invasion of the Mist Raiders | -
shows    | CanvasVillageInvasion/Window/EnemiesRemaining | 1200 | -
shows    | CanvasVillageInvasion/Window/Energy   | Energy: 1/3 | -
shows    | CanvasVillageInvasion/Window/PlayerKills | Your total kills: 0 | -
click    | CanvasVillageInvasion/Window/Rewards/Reward_token-50 | | hub+village+invasion+popup
shows    | MainPanel/Message                     | Not enough kills. | -
click    | MainPanel/Yes                         |           | hub+village+invasion
click    | CanvasVillageInvasion/Window/BtnLeaderboard |     | hub+village+invasion+invboard
see      | Leaderboard/Window/TitleBand/Title    |           | hub+village+invasion+invboard
click    | Leaderboard/Window/TitleBand/Close    |           | hub+village+invasion

# The fight: the energy spent, two stages of invaders, their kills counted.
click    | CanvasVillageInvasion/Window/BtnFight |           | *
loop     | fight                                 | 150       | hub+battle+popup
case     | fight                                 |           | hub+battle+menu
tap      | Field/*                               |           | hub+battle+menu
click    | NinjutsuSet/Slot2                     |           | hub+battle+menu+card
click    | SkillInfo/BtnUse                      |           | *
case     | fight                                 |           | hub+battle+qte
see      | CanvasQteJutsu/Sequence/*/Letter      |           | hub+battle+qte
keyof    | CanvasQteJutsu/Sequence/*/Letter      | all       | *
case     | fight                                 |           | hub+battle+menu+cooling
tap      | Field/*                               |           | hub+battle+menu+cooling
click    | Commands/BtnAttack                    |           | *
case     | fight                                 |           | hub+battle+menu+short
tap      | Field/*                               |           | hub+battle+menu+short
click    | Commands/BtnAttack                    |           | *
case     | fight                                 |           | hub+battle+menu+cooling+short
tap      | Field/*                               |           | hub+battle+menu+cooling+short
click    | Commands/BtnAttack                    |           | *
case     | fight                                 |           | hub+battle+nextstage
click    | NextStagePointer/BtnGo                |           | *
case     | fight                                 |           | hub+battle+levelup
click    | CanvasLevelUp/BtnOk                   |           | *
end      | fight                                 |           | *
shows    | MainPanel/Message                     | Total kills: | hub+battle+popup
click    | MainPanel/Yes                         |           | *
loop     | back                                  | 20        | hub+village
case     | back                                  |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | *
end      | back                                  |           | *

# The kills on the window again: the cheapest reward claimed once, and no energy left.
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | VillageScreen/BtnArrowRight           |           | hub+village
click    | Menu/Page3/BtnInvasion                |           | hub+village+invasion
see      | CanvasVillageInvasion/Window/Rewards/Reward_token-50 | | hub+village+invasion
shows    | CanvasVillageInvasion/Window/Energy   | Energy: 0/3 | -
gone     | CanvasVillageInvasion/Window/Rewards/Reward_token-50/Checkmark | | -
click    | CanvasVillageInvasion/Window/Rewards/Reward_token-50 | | hub+village+invasion+popup
shows    | MainPanel/Message                     | You got 50x Token! | -
click    | MainPanel/Yes                         |           | hub+village+invasion
see      | CanvasVillageInvasion/Window/Rewards/Reward_token-50/Checkmark | | hub+village+invasion
click    | CanvasVillageInvasion/Window/Rewards/Reward_token-50 | | hub+village+invasion+popup
shows    | MainPanel/Message                     | You have already claimed this item. | -
click    | MainPanel/Yes                         |           | hub+village+invasion
click    | CanvasVillageInvasion/Window/BtnFight |           | hub+village+invasion+popup
shows    | MainPanel/Message                     | You don't have enough energy. | -
click    | MainPanel/Yes                         |           | hub+village+invasion+popup
shows    | MainPanel/Message                     | refill for 75 tokens? | -
click    | MainPanel/No                          |           | hub+village+invasion
click    | CanvasVillageInvasion/Window/BtnClose |           | hub+village
