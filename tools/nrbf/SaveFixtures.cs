// Reference files for the save-file tests, written and read by the .NET binary formatter.
// The classes mirror the members the game writes; the assembly is named "Skyrend" (see generate.sh)
// so the formatter resolves the game's files to these classes without a binder.
//   SaveFixtures write OUT        writes the reference state (the same formula as the C++ tests)
//   SaveFixtures roundtrip IN OUT reads a save file and writes it again
//   SaveFixtures dump IN          prints the scalars and the quests of a save file
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public enum QuestType { Generic = 0, KillEnemies = 1, PlayLevels = 2, FinishLevels = 3, CollectCoins = 4 }

[Serializable]
public class SFQuest {
    public QuestType type;
    public int countCurrent;
    public int countNeeded = 10;
    public bool completed;
    public bool claimed;
    public int tokenReward;
    public int creditReward;
    public int energyReward;
    public List<string> additionalValues = new List<string>();
}

[Serializable]
public class SaveData {
    public long NoAdSubscriptionExpirationTS;
    public long LastFreeTokensClaimTS;
    public int Credits;
    public int Energy;
    public int Tokens;
    public long LastEnergyTimestamp;
    public int Stars;
    public int ActiveShip;
    public int ActiveWeapon;
    public bool[] ShipsOwned = new bool[200];
    public int[,] ShipsUpgrades = new int[200, 4];
    public long[,] ShipsUpgradesTimestamps = new long[200, 4];
    public bool[] WeaponsOwned = new bool[200];
#if WEAPONS_FOUR_SLOTS
    public int[,] WeaponsUpgrades = new int[200, 4];
    public long[,] WeaponsUpgradesTimestamps = new long[200, 4];
#else
    public int[,] WeaponsUpgrades = new int[200, 3];
    public long[,] WeaponsUpgradesTimestamps = new long[200, 3];
#endif
    public bool[] LevelFinished = new bool[500];
    public bool[,,] LevelStar = new bool[500, 8, 3];
#if !NO_BOSSES
    public bool[] BossFinished = new bool[500];
    public bool[,,] BossStar = new bool[500, 8, 3];
#endif
    public List<SFQuest> DailyQuestProgress = new List<SFQuest>();
    public long LastDailyQuestsTimestamp;
}

public static class SaveFixtures {
    static SFQuest Quest(QuestType t, int current, int needed, bool completed, bool claimed, int tokens,
                         int credits, int energy, params string[] values) {
        var q = new SFQuest();
        q.type = t; q.countCurrent = current; q.countNeeded = needed; q.completed = completed;
        q.claimed = claimed; q.tokenReward = tokens; q.creditReward = credits; q.energyReward = energy;
        q.additionalValues = new List<string>(values);
        return q;
    }

    // Keep in step with ReferenceState() in tests/game/state/NrbfFixturesTest.cpp.
    static SaveData Reference() {
        var s = new SaveData();
        s.NoAdSubscriptionExpirationTS = 638712345678901234L;
        s.LastFreeTokensClaimTS = -5L;
        s.Credits = 123456; s.Energy = 87; s.Tokens = 42;
        s.LastEnergyTimestamp = 638700000000000000L;
        s.Stars = 57; s.ActiveShip = 3; s.ActiveWeapon = 2;
        for (int i = 0; i < s.ShipsOwned.Length; i++) s.ShipsOwned[i] = i % 3 == 0;
        for (int i = 0; i < s.ShipsUpgrades.GetLength(0); i++)
            for (int j = 0; j < s.ShipsUpgrades.GetLength(1); j++) {
                s.ShipsUpgrades[i, j] = (i * 7 + j * 3) % 11;
                s.ShipsUpgradesTimestamps[i, j] = (i + j) % 5 == 0 ? 638000000000000000L + i * 1000 + j : 0;
            }
        for (int i = 0; i < s.WeaponsOwned.Length; i++) s.WeaponsOwned[i] = i % 4 == 1;
        for (int i = 0; i < s.WeaponsUpgrades.GetLength(0); i++)
            for (int j = 0; j < s.WeaponsUpgrades.GetLength(1); j++) {
                s.WeaponsUpgrades[i, j] = (i * 5 + j) % 9 + j * 100;
                s.WeaponsUpgradesTimestamps[i, j] = (i * 3 + j) % 7 == 0 ? long.MaxValue - i * 10 - j : 0;
            }
        for (int i = 0; i < s.LevelFinished.Length; i++) s.LevelFinished[i] = i < 37;
        for (int l = 0; l < 500; l++)
            for (int o = 0; o < 7; o++)
                for (int d = 0; d < 3; d++) s.LevelStar[l, o, d] = ((l * 8 + o) * 3 + d) % 5 == 0;
#if !NO_BOSSES
        for (int i = 0; i < s.BossFinished.Length; i++) s.BossFinished[i] = i < 5;
        for (int l = 0; l < 500; l++)
            for (int o = 0; o < 7; o++)
                for (int d = 0; d < 3; d++) s.BossStar[l, o, d] = (l + o + d) % 4 == 1;
#endif
        // One string object in two lists: the formatter writes it once and refers to it the second time.
        // Lists are built from arrays so their capacity equals their count, as the game writes them.
        string shared = "shared";
        s.DailyQuestProgress = new List<SFQuest>(new[] {
            Quest(QuestType.KillEnemies, 12, 30, false, false, 5, 100, 10, "a", shared),
            Quest(QuestType.FinishLevels, 3, 3, true, false, 1, 0, 0),
            Quest(QuestType.CollectCoins, 10, 10, true, true, 0, 2500, 20, "\u00fcn\u00efc\u00f6de \u2713", "", shared)});
        s.LastDailyQuestsTimestamp = 638711000000000000L;
        return s;
    }

    static void Write(SaveData s, string path) {
        using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, s);
    }

    static SaveData Read(string path) {
        using (var f = File.OpenRead(path)) return (SaveData)new BinaryFormatter().Deserialize(f);
    }

    public static int Main(string[] args) {
        if (args.Length == 2 && args[0] == "write") {
            Write(Reference(), args[1]);
        } else if (args.Length == 3 && args[0] == "roundtrip") {
            Write(Read(args[1]), args[2]);
        } else if (args.Length == 2 && args[0] == "dump") {
            var s = Read(args[1]);
            Console.WriteLine("Credits {0} Energy {1} Tokens {2} Stars {3} Ships {4}x{5} Quests {6}", s.Credits,
                              s.Energy, s.Tokens, s.Stars, s.ShipsUpgrades.GetLength(0),
                              s.ShipsUpgrades.GetLength(1), s.DailyQuestProgress.Count);
            foreach (var q in s.DailyQuestProgress)
                Console.WriteLine("{0} {1}/{2} [{3}]", q.type, q.countCurrent, q.countNeeded,
                                  string.Join("|", q.additionalValues));
        } else {
            Console.Error.WriteLine("usage: SaveFixtures write OUT | roundtrip IN OUT | dump IN");
            return 2;
        }
        return 0;
    }
}
