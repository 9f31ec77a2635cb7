// The .NET runtime's side of scripts/bench-progress: save and load of the same three-goal
// level with BinaryFormatter, in a loop inside one Mono process, as ns per operation.
// Built together with tests/interop/progress_fixture.cs, which declares the classes:
//   mcs -out:Aerostat.exe -main:ProgressTiming progress_timing.cs progress_fixture.cs
//   mono Aerostat.exe LEVELFILE [SECONDS]
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public static class ProgressTiming {
  public static int Main(string[] args) {
    if (args.Length < 1) {
      Console.Error.WriteLine("usage: Aerostat.exe LEVELFILE [SECONDS]");
      return 2;
    }
    double seconds = args.Length > 1 ? double.Parse(args[1], CultureInfo.InvariantCulture) : 1.0;
    var formatter = new BinaryFormatter();
    byte[] bytes = File.ReadAllBytes(args[0]);
    var level = (LevelGoal)formatter.Deserialize(new MemoryStream(bytes));
    if (level.goals == null || level.goals.Length != 3) {
      Console.Error.WriteLine("expected a three-goal level");
      return 1;
    }

    var buffer = new MemoryStream(4096);
    double save = Measure(seconds, () => {
      buffer.SetLength(0);
      formatter.Serialize(buffer, level);
    });
    object sink = null;
    double load = Measure(seconds, () => { sink = formatter.Deserialize(new MemoryStream(bytes, false)); });
    GC.KeepAlive(sink);
    Console.WriteLine("save_ns " + save.ToString("F0", CultureInfo.InvariantCulture));
    Console.WriteLine("load_ns " + load.ToString("F0", CultureInfo.InvariantCulture));
    Console.WriteLine("bytes " + buffer.Length.ToString(CultureInfo.InvariantCulture));
    return 0;
  }

  // Warms the JIT up first, then runs batches until `seconds` have passed.
  static double Measure(double seconds, Action op) {
    for (int i = 0; i < 2000; ++i) op();
    long count = 0;
    var watch = Stopwatch.StartNew();
    while (watch.Elapsed.TotalSeconds < seconds) {
      for (int i = 0; i < 1000; ++i) op();
      count += 1000;
    }
    return watch.Elapsed.TotalMilliseconds * 1e6 / count;
  }
}
