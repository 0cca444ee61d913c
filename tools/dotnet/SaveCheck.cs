// Reads and writes save files with the platform's own BinaryFormatter, to
// check that the game's C++ NRBF code and .NET agree on the format.
//
//   savecheck read [--any-library] FILE
//       Deserialises FILE and prints the object as one JSON object: "$type",
//       then every field in member order. Exits 2 with the error on stderr
//       when BinaryFormatter rejects the file. Without --any-library the
//       file's library name must resolve to this build's Longreach.dll, as
//       it would in the game; with it, types are matched by name alone.
//   savecheck write FILE MONEY SKIN_IN_USE UNLOCK_SKINS [BUYABLE_SKINS
//                  [CURRENT_UNLOCK_PROGRESS [LAST_PROGRESS_SKIN]]]
//       Serialises a UserData with those values (the rest at their
//       defaults). A list is comma separated; "[]" is an empty array and
//       "-" keeps the field's default (for any value). A record written with
//       every default is the same object graph as a fresh one in the game:
//       its literals are interned, so equal defaults share one object.
//   savecheck write-null-strings FILE MONEY
//       Serialises a fresh UserData with that balance whose string fields
//       _playerId, userName and SkinInUse are null.
using System;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

class ByNameBinder : SerializationBinder
{
    public override Type BindToType(string assemblyName, string typeName)
    {
        // Null hands everything that is not one of ours back to the default rules.
        return typeof(UserData).Assembly.GetType(typeName);
    }
}

static class SaveCheck
{
    static int Usage()
    {
        Console.Error.WriteLine("usage: savecheck read [--any-library] FILE");
        Console.Error.WriteLine("       savecheck write FILE MONEY SKIN_IN_USE UNLOCK_SKINS [BUYABLE_SKINS [PROGRESS [LAST_PROGRESS_SKIN]]]");
        Console.Error.WriteLine("       savecheck write-null-strings FILE MONEY");
        return 64;
    }

    static int Main(string[] args)
    {
        var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        stdout.AutoFlush = true;
        Console.SetOut(stdout);
        if (args.Length < 1) return Usage();
        try
        {
            if (args[0] == "read") return Read(args);
            if (args[0] == "write") return Write(args);
            if (args[0] == "write-null-strings") return WriteNullStrings(args);
        }
        catch (Exception e)
        {
            Console.Error.WriteLine(e.GetType().FullName + ": " + e.Message);
            return 2;
        }
        return Usage();
    }

    static int Read(string[] args)
    {
        bool anyLibrary = false;
        string path = null;
        for (int i = 1; i < args.Length; i++)
        {
            if (args[i] == "--any-library") anyLibrary = true;
            else if (path == null) path = args[i];
            else return Usage();
        }
        if (path == null) return Usage();
        object o;
        using (var s = new FileStream(path, FileMode.Open, FileAccess.Read))
        {
            var f = new BinaryFormatter();
            if (anyLibrary) f.Binder = new ByNameBinder();
            o = f.Deserialize(s);
        }
        Console.WriteLine(ToJson(o));
        return 0;
    }

    static string[] List(string arg)
    {
        if (arg == "[]") return new string[0];
        return arg.Split(',');
    }

    static int Write(string[] args)
    {
        if (args.Length < 5 || args.Length > 8) return Usage();
        var d = new UserData();
        d.Money = int.Parse(args[2], CultureInfo.InvariantCulture);
        if (args[3] != "-") d.SkinInUse = args[3];
        if (args[4] != "-") d.UnlockSkins = List(args[4]);
        if (args.Length > 5 && args[5] != "-") d.BuyableSkins = List(args[5]);
        if (args.Length > 6 && args[6] != "-")
            d.CurrentUnlockProgress = float.Parse(args[6], CultureInfo.InvariantCulture);
        if (args.Length > 7 && args[7] != "-") d.LastProgressSkin = List(args[7]);
        using (var s = new FileStream(args[1], FileMode.Create, FileAccess.Write))
        {
            new BinaryFormatter().Serialize(s, d);
        }
        return 0;
    }

    static int WriteNullStrings(string[] args)
    {
        if (args.Length != 3) return Usage();
        var d = new UserData();
        d.Money = int.Parse(args[2], CultureInfo.InvariantCulture);
        d._playerId = null;
        d.userName = null;
        d.SkinInUse = null;
        using (var s = new FileStream(args[1], FileMode.Create, FileAccess.Write))
        {
            new BinaryFormatter().Serialize(s, d);
        }
        return 0;
    }

    // Fields in the order BinaryFormatter writes them: the class's own
    // first, then each base class's, each in declaration order.
    static string ToJson(object o)
    {
        var sb = new StringBuilder();
        sb.Append("{\n  \"$type\": ").Append(Str(o.GetType().FullName));
        foreach (MemberInfo m in FormatterServices.GetSerializableMembers(o.GetType()))
        {
            var f = (FieldInfo)m;
            sb.Append(",\n  ").Append(Str(f.Name)).Append(": ").Append(Value(f.GetValue(o)));
        }
        sb.Append("\n}");
        return sb.ToString();
    }

    static string Value(object v)
    {
        if (v == null) return "null";
        if (v is string) return Str((string)v);
        if (v is bool) return (bool)v ? "true" : "false";
        if (v is int) return ((int)v).ToString(CultureInfo.InvariantCulture);
        if (v is float) return Float((float)v);
        var a = v as Array;
        if (a != null)
        {
            var sb = new StringBuilder("[");
            for (int i = 0; i < a.Length; i++)
            {
                if (i > 0) sb.Append(", ");
                sb.Append(Value(a.GetValue(i)));
            }
            return sb.Append("]").ToString();
        }
        throw new NotSupportedException("no JSON form for a " + v.GetType().FullName);
    }

    static string Float(float f)
    {
        if (float.IsNaN(f) || float.IsInfinity(f)) return Str(f.ToString(CultureInfo.InvariantCulture));
        string s = f.ToString("R", CultureInfo.InvariantCulture);
        if (s.IndexOf('.') < 0 && s.IndexOf('E') < 0) s += ".0";
        // Mono prints -0 as "0"; the sign is part of the value.
        if (f == 0 && BitConverter.ToInt32(BitConverter.GetBytes(f), 0) < 0 && s[0] != '-') s = "-" + s;
        return s;
    }

    static string Str(string s)
    {
        var sb = new StringBuilder("\"");
        foreach (char c in s)
        {
            switch (c)
            {
                case '"': sb.Append("\\\""); break;
                case '\\': sb.Append("\\\\"); break;
                case '\n': sb.Append("\\n"); break;
                case '\r': sb.Append("\\r"); break;
                case '\t': sb.Append("\\t"); break;
                default:
                    if (c < 0x20) sb.Append("\\u").Append(((int)c).ToString("x4"));
                    else sb.Append(c);
                    break;
            }
        }
        return sb.Append('"').ToString();
    }
}
