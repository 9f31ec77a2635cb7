// The progress file's classes as the .NET runtime sees them, and a small tool around
// BinaryFormatter so the game's own stream code can be checked against it:
//   mono Aerostat.exe read FILE        prints the file's LevelGoal as one JSON line
//   mono Aerostat.exe write JSON FILE  writes the LevelGoal in the JSON file to FILE
//   mono Aerostat.exe write-types-when-needed JSON FILE
//                                      the same with FormatterTypeStyle.TypesWhenNeeded:
//                                      class records without member types, values untyped
// Build it as Aerostat.exe with no namespace: the assembly name, version and the class names
// are part of the file format.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class Goal {
  public enum TimeFrame { Streak, Run, AllTime, StatProfile }
  public enum Type {
    PlayXGame, CoverXDistance, CollectXCoins, CollectXDiamond, CollectXPowerUp, PurchaseBalloon,
    DestroyWithShield, CollectXGroupOfCoins, CollectXCoinfromYGroup, CollectXAttachedCoins,
    CollectXAttachedDiamond, CoverXDistanceWithoutCoin, EndGameWithCollidingXObject, SurviveSeason,
    ValueReached, DestroyWithBarrier
  }
  public enum PowerUp { CoinMagnet, Shield, SlowDown, CoinDouble, Barrier }
  public enum ObjectType { Mountain, Witch, Meteor, Shuriken }

  public bool isActive;
  public bool isAchieved;
  public TimeFrame timeFrame;
  public Type type;
  public PowerUp powerup;
  public ObjectType destroyObject;
  public int purchaseIndex;
  public int targetValue;
  public int progressValue;
  public int currentRunProgress;
  public string title;
  public string description;
  public int bufferint1;
  public int bufferint2;
  public float bufferfloat1;
  public float bufferfloat2;
  public string bufferstring1;
  public string bufferstring2;
  public bool bufferbool1;
  public bool bufferbool2;
}

[Serializable]
public class LevelGoal {
  public int lvl;
  public int rewardCoins;
  public int rewardType;
  public Goal[] goals;
}

// The same JSON shape as `aerostat progress show`, written out of ASCII only (\u escapes) so
// the console's encoding cannot matter.
public static class ProgressJson {
  public static string Print(LevelGoal l) {
    var s = new StringBuilder();
    s.Append("{\"lvl\":").Append(Int(l.lvl)).Append(",\"rewardCoins\":").Append(Int(l.rewardCoins))
        .Append(",\"rewardType\":").Append(Int(l.rewardType)).Append(",\"goals\":");
    if (l.goals == null) {
      s.Append("null}");
      return s.ToString();
    }
    s.Append('[');
    for (int i = 0; i < l.goals.Length; ++i) {
      if (i > 0) s.Append(',');
      Goal g = l.goals[i];
      if (g == null) {
        s.Append("null");
        continue;
      }
      s.Append("{\"isActive\":").Append(Bool(g.isActive))
          .Append(",\"isAchieved\":").Append(Bool(g.isAchieved))
          .Append(",\"timeFrame\":").Append(Int((int)g.timeFrame))
          .Append(",\"type\":").Append(Int((int)g.type))
          .Append(",\"powerup\":").Append(Int((int)g.powerup))
          .Append(",\"destroyObject\":").Append(Int((int)g.destroyObject))
          .Append(",\"purchaseIndex\":").Append(Int(g.purchaseIndex))
          .Append(",\"targetValue\":").Append(Int(g.targetValue))
          .Append(",\"progressValue\":").Append(Int(g.progressValue))
          .Append(",\"currentRunProgress\":").Append(Int(g.currentRunProgress))
          .Append(",\"title\":").Append(Str(g.title))
          .Append(",\"description\":").Append(Str(g.description))
          .Append(",\"bufferint1\":").Append(Int(g.bufferint1))
          .Append(",\"bufferint2\":").Append(Int(g.bufferint2))
          .Append(",\"bufferfloat1\":").Append(Float(g.bufferfloat1))
          .Append(",\"bufferfloat2\":").Append(Float(g.bufferfloat2))
          .Append(",\"bufferstring1\":").Append(Str(g.bufferstring1))
          .Append(",\"bufferstring2\":").Append(Str(g.bufferstring2))
          .Append(",\"bufferbool1\":").Append(Bool(g.bufferbool1))
          .Append(",\"bufferbool2\":").Append(Bool(g.bufferbool2)).Append('}');
    }
    s.Append("]}");
    return s.ToString();
  }

  static string Int(int v) { return v.ToString(CultureInfo.InvariantCulture); }
  static string Bool(bool b) { return b ? "true" : "false"; }

  // G17 of the widened value is exact for every float, so the reader gets the same bits back.
  static string Float(float f) {
    if (float.IsNaN(f)) return "\"NaN\"";
    if (float.IsPositiveInfinity(f)) return "\"Infinity\"";
    if (float.IsNegativeInfinity(f)) return "\"-Infinity\"";
    if (f == 0) return BitConverter.DoubleToInt64Bits(f) < 0 ? "-0" : "0";
    return ((double)f).ToString("G17", CultureInfo.InvariantCulture);
  }

  static string Str(string t) {
    if (t == null) return "null";
    var s = new StringBuilder("\"");
    foreach (char c in t) {
      if (c == '"') s.Append("\\\"");
      else if (c == '\\') s.Append("\\\\");
      else if (c < 0x20 || c > 0x7E) s.Append("\\u").Append(((int)c).ToString("x4"));
      else s.Append(c);
    }
    return s.Append('"').ToString();
  }

  // A small JSON reader: objects become dictionaries, arrays lists, numbers their text.
  public static object Parse(string text) {
    int pos = 0;
    object v = Value(text, ref pos);
    Space(text, ref pos);
    if (pos != text.Length) throw new FormatException("text after the JSON value");
    return v;
  }

  static void Space(string t, ref int p) {
    while (p < t.Length && (t[p] == ' ' || t[p] == '\t' || t[p] == '\n' || t[p] == '\r')) ++p;
  }

  static object Value(string t, ref int p) {
    Space(t, ref p);
    if (p >= t.Length) throw new FormatException("unexpected end");
    char c = t[p];
    if (c == '{') {
      var d = new Dictionary<string, object>();
      ++p;
      Space(t, ref p);
      if (t[p] == '}') { ++p; return d; }
      for (;;) {
        Space(t, ref p);
        string key = (string)Value(t, ref p);
        Space(t, ref p);
        if (t[p++] != ':') throw new FormatException("expected ':'");
        d[key] = Value(t, ref p);
        Space(t, ref p);
        if (t[p] == ',') { ++p; continue; }
        if (t[p++] == '}') return d;
        throw new FormatException("expected ',' or '}'");
      }
    }
    if (c == '[') {
      var l = new List<object>();
      ++p;
      Space(t, ref p);
      if (t[p] == ']') { ++p; return l; }
      for (;;) {
        l.Add(Value(t, ref p));
        Space(t, ref p);
        if (t[p] == ',') { ++p; continue; }
        if (t[p++] == ']') return l;
        throw new FormatException("expected ',' or ']'");
      }
    }
    if (c == '"') {
      var s = new StringBuilder();
      ++p;
      for (;;) {
        char ch = t[p++];
        if (ch == '"') return s.ToString();
        if (ch != '\\') { s.Append(ch); continue; }
        char e = t[p++];
        switch (e) {
          case 'n': s.Append('\n'); break;
          case 't': s.Append('\t'); break;
          case 'r': s.Append('\r'); break;
          case 'b': s.Append('\b'); break;
          case 'f': s.Append('\f'); break;
          case 'u': s.Append((char)int.Parse(t.Substring(p, 4), NumberStyles.HexNumber)); p += 4; break;
          default: s.Append(e); break;
        }
      }
    }
    if (t.Substring(p).StartsWith("true")) { p += 4; return true; }
    if (t.Substring(p).StartsWith("false")) { p += 5; return false; }
    if (t.Substring(p).StartsWith("null")) { p += 4; return null; }
    int start = p;
    while (p < t.Length && "+-0123456789.eE".IndexOf(t[p]) >= 0) ++p;
    if (p == start) throw new FormatException("unexpected character");
    return new Number(t.Substring(start, p - start));
  }

  public class Number {
    public readonly string Text;
    public Number(string text) { Text = text; }
  }

  public static LevelGoal ToLevel(object json) {
    var d = (Dictionary<string, object>)json;
    var l = new LevelGoal { lvl = ToInt(d["lvl"]), rewardCoins = ToInt(d["rewardCoins"]),
                            rewardType = ToInt(d["rewardType"]) };
    if (d["goals"] == null) return l;
    var list = (List<object>)d["goals"];
    l.goals = new Goal[list.Count];
    for (int i = 0; i < list.Count; ++i) {
      if (list[i] == null) continue;
      var g = (Dictionary<string, object>)list[i];
      l.goals[i] = new Goal {
        isActive = (bool)g["isActive"], isAchieved = (bool)g["isAchieved"],
        timeFrame = (Goal.TimeFrame)ToInt(g["timeFrame"]), type = (Goal.Type)ToInt(g["type"]),
        powerup = (Goal.PowerUp)ToInt(g["powerup"]), destroyObject = (Goal.ObjectType)ToInt(g["destroyObject"]),
        purchaseIndex = ToInt(g["purchaseIndex"]), targetValue = ToInt(g["targetValue"]),
        progressValue = ToInt(g["progressValue"]), currentRunProgress = ToInt(g["currentRunProgress"]),
        title = (string)g["title"], description = (string)g["description"],
        bufferint1 = ToInt(g["bufferint1"]), bufferint2 = ToInt(g["bufferint2"]),
        bufferfloat1 = ToFloat(g["bufferfloat1"]), bufferfloat2 = ToFloat(g["bufferfloat2"]),
        bufferstring1 = (string)g["bufferstring1"], bufferstring2 = (string)g["bufferstring2"],
        bufferbool1 = (bool)g["bufferbool1"], bufferbool2 = (bool)g["bufferbool2"] };
    }
    return l;
  }

  static int ToInt(object v) { return int.Parse(((Number)v).Text, CultureInfo.InvariantCulture); }

  static float ToFloat(object v) {
    var s = v as string;
    if (s == "NaN") return float.NaN;
    if (s == "Infinity") return float.PositiveInfinity;
    if (s == "-Infinity") return float.NegativeInfinity;
    string text = ((Number)v).Text;
    float f = float.Parse(text, NumberStyles.Float, CultureInfo.InvariantCulture);
    // Parse drops the sign of zero.
    return f == 0 && text.StartsWith("-") ? -0.0f : f;
  }
}

public static class ProgressFixture {
  public static int Main(string[] args) {
    try {
      if (args.Length == 2 && args[0] == "read") {
        using (var file = File.OpenRead(args[1])) {
          var level = (LevelGoal)new BinaryFormatter().Deserialize(file);
          Console.WriteLine(ProgressJson.Print(level));
        }
        return 0;
      }
      if (args.Length == 3 && (args[0] == "write" || args[0] == "write-types-when-needed")) {
        LevelGoal level = ProgressJson.ToLevel(ProgressJson.Parse(File.ReadAllText(args[1], Encoding.UTF8)));
        var formatter = new BinaryFormatter();
        if (args[0] != "write") formatter.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
        using (var file = File.Create(args[2])) formatter.Serialize(file, level);
        return 0;
      }
      Console.Error.WriteLine("usage: Aerostat.exe read FILE | write[-types-when-needed] JSONFILE FILE");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine("fixture: " + e.GetType().Name + ": " + e.Message);
      return 1;
    }
  }
}
