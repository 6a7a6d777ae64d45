# The guild hall in the window, by the leader of the sample guild (guildhall.seed.json): the
# member list sorted by provisions given and by war points, a member's details, a kick the
# position rules refuse, a position change that the list then shows, and a recruit; then a
# sale of the guild's provisions in the market and the ramen shop's first upgrade with the
# war fund it brought.
# The player robot plays it in the window (see platform/sdl/robot.h); every step:
# action | widget path | argument | the screens open once it has settled [| expected faults].

timeout 90

screen  guildmenu     GuildScreen/Menu
screen  guildlog      GuildScreen/ActivityShade/GuildActivity
screen  guildhall     GuildScreen/HallShade/GuildHall
screen  memberview    GuildScreen/HallShade/MemberView
screen  promotion     GuildScreen/HallShade/Promotion
screen  market        GuildScreen/MarketShade/GuildMarket
screen  sell          GuildScreen/MarketShade/GuildMarket/SellProvision
screen  settlements   GuildScreen/SettlementsShade/Settlements
screen  settleup      GuildScreen/SettlementsShade/Settlements/SettlementLevelUpPrompt

wait     |                                       |           | hub+title+terms
click    | MessagePanel/Window/BtnOk             |           | hub+title
click    | MainMenu/BtnPlay                      |           | hub+saves
click    | SaveSelection/Slots/Slot0             |           | hub+saves
click    | SaveSelection/BtnPlay                 |           | hub+village+rateus
click    | RateUs/BtnClose                       |           | hub+village
click    | VillageScreen/BtnBack                 |           | hub
click    | MainHub/Menu/BtnGuild                 |           | hub+guild+guildmenu
shows    | GuildScreen/Menu/GuildName            | Mist Hollow | -

# The list by provisions given, the deleted character last.
click    | GuildScreen/Menu/BtnMembers           |           | hub+guild+guildmenu+guildhall
shows    | GuildHall/Title                       | Mist Hollow Members | -
shows    | GuildHall/MemberCount                 | 5/15      | -
shows    | GuildHall/Grid/Row0/CharName          | Kenta     | -
shows    | GuildHall/Grid/Row0/Score             | 900       | -
shows    | GuildHall/Grid/Row1/CharName          | Daigo     | -
shows    | GuildHall/Grid/Row4/CharName          | (Deleted Character) | -
shows    | GuildHall/Grid/Row4/Score             | (Deleted) | -
see      | GuildHall/BtnResetProv                |           | -

# By war points: the reset goes, the order changes.
click    | GuildHall/BtnSortWar                  |           | hub+guild+guildmenu+guildhall
shows    | GuildHall/Grid/Row0/CharName          | Daigo     | -
shows    | GuildHall/Grid/Row1/CharName          | Kenta     | -
gone     | GuildHall/BtnResetProv                |           | -

# An elder has a rank: the leader must demote before a kick.
click    | GuildHall/Grid/Row0                   |           | hub+guild+guildmenu+guildhall+memberview
shows    | MemberView/Window/Title               | Daigo's Data | -
shows    | MemberView/Window/Level               | Level: 25 | -
click    | MemberView/Window/BtnKick             |           | hub+guild+guildmenu+guildhall+memberview+popup
shows    | MainPanel/Message                     | This character has rank on this guild. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall+memberview
click    | MemberView/Window/BtnClose            |           | hub+guild+guildmenu+guildhall

# Kenta is made an elite; the list shows the new position.
click    | GuildHall/Grid/Row1                   |           | hub+guild+guildmenu+guildhall+memberview
shows    | MemberView/Window/Title               | Kenta's Data | -
click    | MemberView/Window/BtnPromote          |           | hub+guild+guildmenu+guildhall+memberview+promotion
shows    | Promotion/Window/PlayerName           | Kenta     | -
click    | Promotion/Window/RankLeader           |           | hub+guild+guildmenu+guildhall+memberview+promotion
click    | Promotion/Window/BtnSubmit            |           | hub+guild+guildmenu+guildhall+memberview+promotion+popup
shows    | MainPanel/Message                     | You cannot assign a new leader for the guild. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall+memberview+promotion
click    | Promotion/Window/RankElite            |           | hub+guild+guildmenu+guildhall+memberview+promotion
shows    | Promotion/Window/Chosen               | Elite     | -
click    | Promotion/Window/BtnSubmit            |           | hub+guild+guildmenu+guildhall+memberview+promotion+popup
shows    | MainPanel/Message                     | Are you sure you want to change position of Kenta to Elite? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall+popup
shows    | MainPanel/Message                     | Kenta is now Elite. It will take effect once the user re-logged in. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall
shows    | GuildHall/Grid/Row1/CharName          | Elite     | -

# Kenta joins the team for 500 of the player's provisions, until the village.
click    | GuildHall/Grid/Row1                   |           | hub+guild+guildmenu+guildhall+memberview
click    | MemberView/Window/BtnRecruit          |           | hub+guild+guildmenu+guildhall+memberview+popup
shows    | MainPanel/Message                     | Recruit Kenta for 500 provisions? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall+popup
shows    | MainPanel/Message                     | Kenta is now on your team. | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+guildhall
click    | GuildHall/BtnClose                    |           | hub+guild+guildmenu
shows    | GuildScreen/OnigiriProvisions/Provisions | 1500      | -

# 6000 of the guild's 12000 provisions sold at 2:1; the menu shows the war fund.
click    | GuildScreen/Menu/BtnMarket            |           | hub+guild+guildmenu+market
click    | GuildMarket/BtnSellProvisions         |           | hub+guild+guildmenu+market+sell
shows    | SellProvision/GuildProv               | 12000     | -
shows    | SellProvision/ProvRate                | 2:1       | -
type     | SellProvision/Amount                  | 6000      | hub+guild+guildmenu+market+sell
click    | SellProvision/BtnSell                 |           | hub+guild+guildmenu+market+sell+popup
shows    | MainPanel/Message                     | Sell 6000 provisions in exchange of warfund? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+market+sell+popup
shows    | MainPanel/Message                     | You sold 6000 provisions for 3000 warfund | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+market+sell
shows    | SellProvision/GuildProv               | 6000      | -
click    | SellProvision/BtnClose                |           | hub+guild+guildmenu+market
click    | GuildMarket/BtnClose                  |           | hub+guild+guildmenu
shows    | GuildScreen/Menu/Warfund              | Warfund: 3000 | -

# The guild had no settlements: the leader's first look sets all four at 0; the ramen shop
# goes to level 1 for 2000.
click    | GuildScreen/Menu/BtnSettlements       |           | hub+guild+guildmenu+settlements
shows    | Settlement_ramen/Level                | Level: 0  | -
shows    | Settlement_training_hall/Name         | Training Hall | -
click    | Settlement_ramen/BtnUpgrade           |           | hub+guild+guildmenu+settlements+settleup
shows    | SettlementLevelUpPrompt/SettlementName | Ramen    | -
shows    | SettlementLevelUpPrompt/BuffDesc      | +20% Max HP and CP | -
shows    | SettlementLevelUpPrompt/WarfundCost   | Warfund: 2000 | -
click    | SettlementLevelUpPrompt/BtnUpgrade    |           | hub+guild+guildmenu+settlements+settleup+popup
shows    | MainPanel/Message                     | Upgrade this settlement for 2000 warfunds? | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+settlements+settleup+popup
shows    | MainPanel/Message                     | You have successfully upgraded this settlement! | -
click    | MainPanel/Yes                         |           | hub+guild+guildmenu+settlements+settleup
shows    | SettlementLevelUpPrompt/WarfundCost   | Warfund: 2750 | -
click    | SettlementLevelUpPrompt/BtnClose      |           | hub+guild+guildmenu+settlements
shows    | Settlement_ramen/Level                | Level: 1  | -
shows    | Settlement_ramen/BuffDesc             | +20% Max HP and CP | -
click    | Settlements/BtnClose                  |           | hub+guild+guildmenu
shows    | GuildScreen/Menu/Warfund              | Warfund: 1000 | -
click    | GuildScreen/Menu/BtnLog               |           | hub+guild+guildmenu+guildlog
shows    | GuildActivity/LogView/Content/Log     | designated | -
shows    | GuildActivity/LogView/Content/Log     | sold 6000 provisions for 3000 warfund | -
click    | GuildActivity/BtnClose                |           | hub+guild+guildmenu
click    | GuildScreen/BtnBack                   |           | hub+guild+guildmenu+popup
shows    | MainPanel/Message                     | You will lose your recruited teammates. | -
click    | MainPanel/Yes                         |           | hub
