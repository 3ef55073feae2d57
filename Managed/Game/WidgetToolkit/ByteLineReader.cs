// Reads a language file (UTF-8, lines of "key = value") from its bytes. Bytes below 32 at the
// start of a line are skipped, so empty lines and the second half of a CR LF pair vanish; broken
// UTF-8 decodes to replacement characters and costs only the characters it spoils.
using System.Collections.Generic;
using System.Text;
using VeltaEngine;

public class ByteLineReader
{
    // White space at both ends of a key or value; the byte-order mark among it, so that a mark at
    // the start of a file does not reach the first key.
    static readonly char[] kTrimmed =
    {
        (char)9, (char)10, (char)11, (char)12, (char)13, (char)32, (char)133, (char)160, (char)5760, (char)8192, (char)8193,
        (char)8194, (char)8195, (char)8196, (char)8197, (char)8198, (char)8199, (char)8200, (char)8201, (char)8202, (char)8203,
        (char)8232, (char)8233, (char)8239, (char)8287, (char)12288, (char)65279,
    };

    byte[] bytes;
    int position = 0;

    public ByteLineReader(byte[] bytes) { this.bytes = bytes; }

    public ByteLineReader(TextAsset asset) { bytes = asset != null ? asset.bytes : null; }

    public bool canRead { get { return bytes != null && position < bytes.Length; } }

    static string Decode(byte[] buffer, int start, int count) { return Encoding.UTF8.GetString(buffer, start, count); }

    // The next line without its terminator; none at the end. The last line needs no terminator.
    public string ReadLine()
    {
        if (bytes == null)
            return null;
        int max = bytes.Length;
        while (position < max && bytes[position] < 32)
            ++position;
        if (position >= max)
        {
            position = max;
            return null;
        }
        int end = position;
        while (end < max && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        string line = Decode(bytes, position, end - position);
        position = end + 1;
        return line;
    }

    // Every "key = value" line; the key ends at its first "=", the rest of the line (further "="
    // included) is the value, both trimmed. Lines without both parts are skipped; a later line
    // replaces an earlier value of the same key.
    public Dictionary<string, string> ReadDictionary()
    {
        Dictionary<string, string> dict = new Dictionary<string, string>();
        while (canRead)
        {
            string line = ReadLine();
            if (line == null)
                break;
            // Empty stretches before the key are skipped; the value is everything after the "="
            // that ends the key.
            int keyStart = 0;
            while (keyStart < line.Length && line[keyStart] == '=')
                ++keyStart;
            int equals = line.IndexOf('=', keyStart);
            if (keyStart >= line.Length || equals < 0 || equals + 1 >= line.Length)
                continue;
            dict[line.Substring(keyStart, equals - keyStart).Trim(kTrimmed)] = line.Substring(equals + 1).Trim(kTrimmed);
        }
        return dict;
    }
}
