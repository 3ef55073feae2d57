// The text field editor: cursor, selection and the key actions of GUI text fields.
using System;
using System.Collections;

namespace VeltaEngine
{
    // The operations a key can trigger in a text field.
    public enum TextEditAction
    {
        MoveLeft = 0,
        MoveRight = 1,
        MoveUp = 2,
        MoveDown = 3,
        MoveLineStart = 4,
        MoveLineEnd = 5,
        MoveTextStart = 6,
        MoveTextEnd = 7,
        MovePageUp = 8,
        MovePageDown = 9,
        MoveGraphicalLineStart = 10,
        MoveGraphicalLineEnd = 11,
        MoveWordLeft = 12,
        MoveWordRight = 13,
        MoveParagraphForward = 14,
        MoveParagraphBackward = 15,
        MoveToStartOfNextWord = 16,
        MoveToEndOfPreviousWord = 17,
        SelectLeft = 18,
        SelectRight = 19,
        SelectUp = 20,
        SelectDown = 21,
        SelectTextStart = 22,
        SelectTextEnd = 23,
        SelectPageUp = 24,
        SelectPageDown = 25,
        ExpandSelectGraphicalLineStart = 26,
        ExpandSelectGraphicalLineEnd = 27,
        SelectGraphicalLineStart = 28,
        SelectGraphicalLineEnd = 29,
        SelectWordLeft = 30,
        SelectWordRight = 31,
        SelectToEndOfPreviousWord = 32,
        SelectToStartOfNextWord = 33,
        SelectParagraphBackward = 34,
        SelectParagraphForward = 35,
        Delete = 36,
        Backspace = 37,
        DeleteWordBack = 38,
        DeleteWordForward = 39,
        Cut = 40,
        Copy = 41,
        Paste = 42,
        SelectAll = 43,
        SelectNone = 44,
    }

    // The editing state of one text field: its text, a cursor and a selection end, the field's
    // rectangle and style, and the edits, moves and selections keys and the pointer trigger.
    // Every index is kept within [0, text length] by ClampPos.
    public class TextFieldEditor
    {
        public TouchScreenKeyboard keyboard;
        public ControlContent content = new ControlContent();
        public GUIStyle style = GUIStyle.none;
        public string backupText;
        public int cursorIndex;
        public int selectIndex;
        public int controlID;
        public Rect position;
        public bool multiline;
        public bool isPasswordField;
        public Vector2 scrollOffset;
        public Vector2 graphicalCursorPos;
        public Vector2 graphicalSelectCursorPos;
        bool wordDragMode;
        int dragStartIndex;
        bool dragByParagraph;
        bool justSelectedWord;
        int altCursorIndex = -1;
        int backupCursorIndex;
        int backupSelectIndex;

        static Hashtable s_KeyActions;

        const EventModifiers kCapsLock = (EventModifiers)32;

        public TextFieldEditor() {}

        string text { get { return content.text ?? ""; } set { content.text = value; } }

        // ---- Set-up, focus and undo

        public void ClearCursorPos() { ResetAlt(); }

        void ResetAlt() { altCursorIndex = -1; }

        public void OnFocus()
        {
            if (multiline)
                cursorIndex = selectIndex = 0;
            else
                SelectAll();
        }

        public void OnLostFocus() { scrollOffset = Vector2.zero; }

        public void SaveBackup()
        {
            backupText = content.text;
            backupCursorIndex = cursorIndex;
            backupSelectIndex = selectIndex;
        }

        public void Undo()
        {
            content.text = backupText;
            cursorIndex = backupCursorIndex;
            selectIndex = backupSelectIndex;
        }

        public void ClampPos()
        {
            int n = text.Length;
            cursorIndex = Math.Max(0, Math.Min(cursorIndex, n));
            selectIndex = Math.Max(0, Math.Min(selectIndex, n));
            if (altCursorIndex > n)
                altCursorIndex = n;
        }

        // ---- Queries

        public bool hasSelection { get { return cursorIndex != selectIndex; } }

        public string SelectedText
        {
            get
            {
                LowerIndicesToLength();
                if (cursorIndex == selectIndex)
                    return "";
                int from = Math.Min(cursorIndex, selectIndex);
                return text.Substring(from, Math.Max(cursorIndex, selectIndex) - from);
            }
        }

        void LowerIndicesToLength()
        {
            int n = text.Length;
            if (cursorIndex > n)
                cursorIndex = n;
            if (selectIndex > n)
                selectIndex = n;
        }

        public bool CanPaste() { return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer); }

        // ---- Editing; each returns whether the text changed

        public bool DeleteSelection()
        {
            LowerIndicesToLength();
            if (cursorIndex == selectIndex)
                return false;
            int from = Math.Min(cursorIndex, selectIndex);
            text = text.Remove(from, Math.Max(cursorIndex, selectIndex) - from);
            cursorIndex = selectIndex = from;
            ResetAlt();
            return true;
        }

        public void ReplaceSelection(string replace)
        {
            DeleteSelection();
            text = text.Insert(cursorIndex, replace);
            cursorIndex = selectIndex = cursorIndex + replace.Length;
            ResetAlt();
        }

        public void Insert(char c) { ReplaceSelection(c.ToString()); }

        public bool Delete()
        {
            if (hasSelection)
                return DeleteSelection();
            if (cursorIndex < text.Length)
            {
                text = text.Remove(cursorIndex, 1);
                return true;
            }
            return false;
        }

        public bool Backspace()
        {
            if (hasSelection)
                return DeleteSelection();
            if (cursorIndex > 0 && cursorIndex <= text.Length)
            {
                text = text.Remove(cursorIndex - 1, 1);
                cursorIndex = selectIndex = cursorIndex - 1;
                ResetAlt();
                return true;
            }
            return false;
        }

        public bool DeleteWordBack()
        {
            if (hasSelection)
                return DeleteSelection();
            int p = FindEndOfPreviousWord(cursorIndex);
            if (p != cursorIndex && cursorIndex <= text.Length)
            {
                text = text.Remove(p, cursorIndex - p);
                cursorIndex = selectIndex = p;
                return true;
            }
            return false;
        }

        public bool DeleteWordForward()
        {
            if (hasSelection)
                return DeleteSelection();
            int p = FindStartOfNextWord(cursorIndex);
            if (cursorIndex < text.Length)
            {
                text = text.Remove(cursorIndex, p - cursorIndex);
                return true;
            }
            return false;
        }

        public bool Cut()
        {
            if (isPasswordField)
                return false;
            Copy();
            return DeleteSelection();
        }

        public void Copy()
        {
            if (cursorIndex == selectIndex || isPasswordField)
                return;
            GUIUtility.systemCopyBuffer = SelectedText;
        }

        public bool Paste()
        {
            string pasted = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(pasted))
                return false;
            ReplaceSelection(pasted);
            return true;
        }

        public void MoveSelectionToAltCursor()
        {
            if (altCursorIndex == -1)
                return;
            int alt = altCursorIndex;
            string moved = SelectedText;
            text = text.Insert(alt, moved);
            if (alt < cursorIndex)
            {
                cursorIndex += moved.Length;
                selectIndex += moved.Length;
            }
            DeleteSelection();
            cursorIndex = selectIndex = Math.Min(alt, text.Length);
            ResetAlt();
        }

        // ---- Cursor moves

        public void MoveLeft()
        {
            if (hasSelection)
                cursorIndex = selectIndex = Math.Min(cursorIndex, selectIndex);
            else
                cursorIndex = selectIndex = Math.Max(cursorIndex - 1, 0);
            ResetAlt();
        }

        public void MoveRight()
        {
            if (hasSelection)
                cursorIndex = selectIndex = Math.Max(cursorIndex, selectIndex);
            else
            {
                cursorIndex++;
                ClampPos();
                selectIndex = cursorIndex;
            }
            ResetAlt();
        }

        public void MoveUp()
        {
            cursorIndex = selectIndex = Math.Max(cursorIndex, selectIndex);
            UpdateGraphicalCursorPos();
            graphicalCursorPos.y -= 1;
            cursorIndex = selectIndex = style.GetCursorStringIndex(position, content, graphicalCursorPos);
            if (cursorIndex <= 0)
                ResetAlt();
        }

        public void MoveDown()
        {
            cursorIndex = selectIndex = Math.Min(cursorIndex, selectIndex);
            UpdateGraphicalCursorPos();
            graphicalCursorPos.y += style.lineHeight + 5;
            cursorIndex = selectIndex = style.GetCursorStringIndex(position, content, graphicalCursorPos);
            if (cursorIndex == text.Length)
                ResetAlt();
        }

        public void MoveLineStart()
        {
            int p = Math.Min(cursorIndex, selectIndex);
            string t = text;
            while (p > 0 && t[p - 1] != '\n')
                p--;
            cursorIndex = selectIndex = p;
        }

        public void MoveLineEnd()
        {
            int p = Math.Max(cursorIndex, selectIndex);
            string t = text;
            while (p < t.Length && t[p] != '\n')
                p++;
            cursorIndex = selectIndex = p;
        }

        public void MoveGraphicalLineStart() { cursorIndex = selectIndex = GetGraphicalLineStart(Math.Min(cursorIndex, selectIndex)); }

        public void MoveGraphicalLineEnd() { cursorIndex = selectIndex = GetGraphicalLineEnd(Math.Max(cursorIndex, selectIndex)); }

        public void MoveTextStart() { cursorIndex = selectIndex = 0; }

        public void MoveTextEnd() { cursorIndex = selectIndex = text.Length; }

        public void MoveParagraphForward()
        {
            cursorIndex = Math.Max(cursorIndex, selectIndex);
            if (cursorIndex < text.Length)
                cursorIndex = selectIndex = NextLineFeed(cursorIndex + 1);
        }

        public void MoveParagraphBackward()
        {
            int p = Math.Min(cursorIndex, selectIndex);
            cursorIndex = selectIndex = p > 1 ? AfterLastLineFeedAtOrBefore(p - 2) : 0;
        }

        // The index of the next line feed from p on, the text's length when there is none.
        int NextLineFeed(int p)
        {
            int found = p < text.Length ? text.IndexOf('\n', p) : -1;
            return found < 0 ? text.Length : found;
        }

        // One past the last line feed at or before p, 0 when there is none.
        int AfterLastLineFeedAtOrBefore(int p)
        {
            if (p < 0)
                return 0;
            int found = text.LastIndexOf('\n', Math.Min(p, text.Length - 1));
            return found + 1;
        }

        public void MoveWordLeft() { cursorIndex = selectIndex = FindPrevSeparator(Math.Min(cursorIndex, selectIndex)); }

        public void MoveWordRight()
        {
            cursorIndex = selectIndex = FindNextSeparator(Math.Max(cursorIndex, selectIndex));
            ResetAlt();
        }

        public void MoveToStartOfNextWord()
        {
            ResetAlt();
            if (hasSelection)
                MoveRight();
            else
                cursorIndex = selectIndex = FindStartOfNextWord(cursorIndex);
        }

        public void MoveToEndOfPreviousWord()
        {
            ResetAlt();
            if (hasSelection)
                MoveLeft();
            else
                cursorIndex = selectIndex = FindEndOfPreviousWord(cursorIndex);
        }

        public void MoveCursorToPosition(Vector2 point)
        {
            selectIndex = style.GetCursorStringIndex(position, content, point + scrollOffset);
            if ((Event.current.modifiers & EventModifiers.Shift) == 0)
                cursorIndex = selectIndex;
            ClampPos();
        }

        public void MoveAltCursorToPosition(Vector2 point)
        {
            altCursorIndex = style.GetCursorStringIndex(position, content, point + scrollOffset);
            ClampPos();
        }

        public bool IsOverSelection(Vector2 point)
        {
            int p = style.GetCursorStringIndex(position, content, point + scrollOffset);
            return p > Math.Min(cursorIndex, selectIndex) && p < Math.Max(cursorIndex, selectIndex);
        }

        // ---- Selections

        public void SelectLeft()
        {
            if (justSelectedWord && selectIndex < cursorIndex)
                Swap();
            justSelectedWord = false;
            cursorIndex = Math.Max(cursorIndex - 1, 0);
        }

        public void SelectRight()
        {
            if (justSelectedWord && cursorIndex < selectIndex)
                Swap();
            justSelectedWord = false;
            cursorIndex = Math.Min(cursorIndex + 1, text.Length);
        }

        void Swap()
        {
            int c = cursorIndex;
            cursorIndex = selectIndex;
            selectIndex = c;
        }

        public void SelectUp()
        {
            UpdateGraphicalCursorPos();
            graphicalCursorPos.y -= 1;
            cursorIndex = style.GetCursorStringIndex(position, content, graphicalCursorPos);
        }

        public void SelectDown()
        {
            UpdateGraphicalCursorPos();
            graphicalCursorPos.y += style.lineHeight + 5;
            cursorIndex = style.GetCursorStringIndex(position, content, graphicalCursorPos);
        }

        public void SelectTextStart() { cursorIndex = 0; }

        public void SelectTextEnd() { cursorIndex = text.Length; }

        public void SelectGraphicalLineStart()
        {
            ResetAlt();
            cursorIndex = GetGraphicalLineStart(cursorIndex);
        }

        public void SelectGraphicalLineEnd()
        {
            ResetAlt();
            cursorIndex = GetGraphicalLineEnd(cursorIndex);
        }

        public void ExpandSelectGraphicalLineStart()
        {
            ResetAlt();
            if (cursorIndex < selectIndex)
                cursorIndex = GetGraphicalLineStart(cursorIndex);
            else
            {
                int c = cursorIndex;
                cursorIndex = GetGraphicalLineStart(selectIndex);
                selectIndex = c;
            }
        }

        public void ExpandSelectGraphicalLineEnd()
        {
            ResetAlt();
            if (selectIndex < cursorIndex)
                cursorIndex = GetGraphicalLineEnd(cursorIndex);
            else
            {
                int c = cursorIndex;
                cursorIndex = GetGraphicalLineEnd(selectIndex);
                selectIndex = c;
            }
        }

        public void SelectWordRight()
        {
            ResetAlt();
            int s0 = selectIndex;
            selectIndex = cursorIndex;
            if (cursorIndex < s0)
            {
                MoveWordRight();
                selectIndex = s0;
                cursorIndex = Math.Min(cursorIndex, s0);
            }
            else
            {
                MoveWordRight();
                selectIndex = s0;
            }
        }

        public void SelectWordLeft()
        {
            ResetAlt();
            int s0 = selectIndex;
            selectIndex = cursorIndex;
            if (cursorIndex > s0)
            {
                MoveWordLeft();
                selectIndex = s0;
                cursorIndex = Math.Max(cursorIndex, s0);
            }
            else
            {
                MoveWordLeft();
                selectIndex = s0;
            }
        }

        public void SelectToStartOfNextWord()
        {
            ResetAlt();
            cursorIndex = FindStartOfNextWord(cursorIndex);
        }

        public void SelectToEndOfPreviousWord()
        {
            ResetAlt();
            cursorIndex = FindEndOfPreviousWord(cursorIndex);
        }

        public void SelectParagraphForward()
        {
            ResetAlt();
            bool before = cursorIndex < selectIndex;
            if (cursorIndex < text.Length)
            {
                cursorIndex = NextLineFeed(cursorIndex + 1);
                if (before && cursorIndex > selectIndex)
                    cursorIndex = selectIndex;
            }
        }

        public void SelectParagraphBackward()
        {
            ResetAlt();
            bool after = cursorIndex > selectIndex;
            if (cursorIndex < 2)
            {
                cursorIndex = selectIndex = 0;
                return;
            }
            cursorIndex = AfterLastLineFeedAtOrBefore(cursorIndex - 2);
            if (after && cursorIndex < selectIndex)
                cursorIndex = selectIndex;
        }

        public void SelectAll()
        {
            ResetAlt();
            cursorIndex = 0;
            selectIndex = text.Length;
        }

        public void SelectNone()
        {
            ResetAlt();
            selectIndex = cursorIndex;
        }

        public void SelectCurrentWord()
        {
            ResetAlt();
            selectIndex = cursorIndex;
            int n = text.Length;
            if (n == 0)
                return;
            if (cursorIndex >= n)
                cursorIndex = n - 1;
            if (selectIndex >= n)
                selectIndex = n - 1;
            if (cursorIndex < selectIndex)
            {
                cursorIndex = FindEndOfClassification(cursorIndex, -1);
                selectIndex = FindEndOfClassification(selectIndex, 1);
            }
            else
            {
                cursorIndex = FindEndOfClassification(cursorIndex, 1);
                selectIndex = FindEndOfClassification(selectIndex, -1);
            }
            justSelectedWord = true;
        }

        public void SelectCurrentParagraph()
        {
            ResetAlt();
            int n = text.Length;
            if (cursorIndex < n)
            {
                int found = text.IndexOf('\n', cursorIndex);
                cursorIndex = found < 0 ? n : found + 1;
            }
            if (selectIndex != 0)
                selectIndex = AfterLastLineFeedAtOrBefore(selectIndex - 1);
        }

        public void MouseDragSelectsWholeWords(bool on)
        {
            wordDragMode = on;
            dragStartIndex = cursorIndex;
        }

        public void DblClickSnap(bool byParagraph) { dragByParagraph = byParagraph; }

        public void SelectToPosition(Vector2 point)
        {
            int p = style.GetCursorStringIndex(position, content, point + scrollOffset);
            int n = text.Length;
            if (!wordDragMode)
            {
                cursorIndex = p;
                return;
            }
            if (!dragByParagraph)
            {
                if (p < dragStartIndex)
                {
                    cursorIndex = FindEndOfClassification(p, -1);
                    selectIndex = FindEndOfClassification(dragStartIndex, 1);
                }
                else
                {
                    if (p >= n)
                        p = n - 1;
                    cursorIndex = FindEndOfClassification(p, 1);
                    selectIndex = FindEndOfClassification(dragStartIndex - 1, -1);
                }
                return;
            }
            if (p < dragStartIndex)
            {
                cursorIndex = p < 2 ? 0 : AfterLastLineFeedAtOrBefore(p - 2);
                // The line feed ending the drag start's paragraph; without one, the text's end
                // (the start lies on the last paragraph).
                int found = n == 0 ? -1 : text.LastIndexOf('\n', Math.Min(dragStartIndex, n - 1));
                selectIndex = found < 0 ? n : found;
            }
            else
            {
                cursorIndex = p >= n ? n : NextLineFeedAfter(p + 1);
                selectIndex = dragStartIndex < 2 ? 0 : AfterLastLineFeedAtOrBefore(dragStartIndex - 2);
            }
            ClampPos();
        }

        // One past the next line feed from p on, the text's length when there is none.
        int NextLineFeedAfter(int p)
        {
            int found = p < text.Length ? text.IndexOf('\n', p) : -1;
            return found < 0 ? text.Length : found + 1;
        }

        // ---- Character classes and word helpers

        // 3 white space, 0 a word character (letter, digit, apostrophe), 1 anything else.
        static int ClassifyChar(char c)
        {
            if (char.IsWhiteSpace(c))
                return 3;
            if (char.IsLetterOrDigit(c) || c == '\'')
                return 0;
            return 1;
        }

        static bool IsWordChar(char c) { return char.IsLetterOrDigit(c) || c == '\''; }

        public int FindNextSeparator(int p)
        {
            string t = text;
            int n = t.Length;
            if (p > n)
                p = n;
            while (p < n && !IsWordChar(t[p]))
                p++;
            while (p < n && IsWordChar(t[p]))
                p++;
            return p;
        }

        public int FindPrevSeparator(int p)
        {
            string t = text;
            p = Math.Min(p, t.Length) - 1;
            while (p > 0 && !IsWordChar(t[p]))
                p--;
            while (p >= 0 && IsWordChar(t[p]))
                p--;
            return p + 1;
        }

        public int FindStartOfNextWord(int p)
        {
            string t = text;
            int n = t.Length;
            if (p >= n)
                return n;
            char c = t[p];
            int kind = ClassifyChar(c);
            if (kind != 3)
            {
                while (p < n && ClassifyChar(t[p]) == kind)
                    p++;
            }
            else if (c == '\t' || c == '\n')
                return p + 1;
            if (p == n)
                return p;
            c = t[p];
            if (c == ' ')
            {
                while (p < n && char.IsWhiteSpace(t[p]))
                    p++;
            }
            return p;
        }

        public int FindEndOfPreviousWord(int p)
        {
            string t = text;
            if (p <= 0)
                return 0;
            p = Math.Min(p, t.Length) - 1;
            while (p > 0 && t[p] == ' ')
                p--;
            int kind = ClassifyChar(t[p]);
            if (kind != 3)
            {
                while (p > 0 && ClassifyChar(t[p - 1]) == kind)
                    p--;
            }
            return p;
        }

        int FindEndOfClassification(int p, int dir)
        {
            string t = text;
            int n = t.Length;
            if (p < 0 || p >= n)
                return p;
            int kind = ClassifyChar(t[p]);
            do
            {
                p += dir;
                if (p < 0)
                    return 0;
                if (p >= n)
                    return n;
            } while (ClassifyChar(t[p]) == kind);
            return dir == 1 ? p : p + 1;
        }

        int GetGraphicalLineStart(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x = 0;
            return style.GetCursorStringIndex(position, content, point);
        }

        int GetGraphicalLineEnd(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x += 5000;
            return style.GetCursorStringIndex(position, content, point);
        }

        public void UpdateGraphicalCursorPos()
        {
            graphicalCursorPos = style.GetCursorPixelPosition(position, content, cursorIndex);
            graphicalSelectCursorPos = style.GetCursorPixelPosition(position, content, selectIndex);
        }

        // ---- Keys

        // Runs the operation bound to the key event; caps lock does not count for the lookup.
        public bool HandleKeyEvent(Event e)
        {
            InitKeyActions();
            EventModifiers modifiers = e.modifiers;
            e.modifiers &= ~kCapsLock;
            bool bound = s_KeyActions.Contains(e);
            object action = bound ? s_KeyActions[e] : null;
            e.modifiers = modifiers;
            if (!bound)
                return false;
            PerformOperation((TextEditAction)action);
            return true;
        }

        public bool PerformOperation(TextEditAction operation)
        {
            switch (operation)
            {
                case TextEditAction.MoveLeft: MoveLeft(); break;
                case TextEditAction.MoveRight: MoveRight(); break;
                case TextEditAction.MoveUp: MoveUp(); break;
                case TextEditAction.MoveDown: MoveDown(); break;
                case TextEditAction.MoveLineStart: MoveLineStart(); break;
                case TextEditAction.MoveLineEnd: MoveLineEnd(); break;
                case TextEditAction.MoveTextStart: cursorIndex = selectIndex = 0; break;
                case TextEditAction.MoveTextEnd: MoveTextEnd(); break;
                case TextEditAction.MoveGraphicalLineStart: MoveGraphicalLineStart(); break;
                case TextEditAction.MoveGraphicalLineEnd: MoveGraphicalLineEnd(); break;
                case TextEditAction.MoveWordLeft: MoveWordLeft(); break;
                case TextEditAction.MoveWordRight: MoveWordRight(); break;
                case TextEditAction.MoveParagraphForward: MoveParagraphForward(); break;
                case TextEditAction.MoveParagraphBackward: MoveParagraphBackward(); break;
                case TextEditAction.MoveToStartOfNextWord: MoveToStartOfNextWord(); break;
                case TextEditAction.MoveToEndOfPreviousWord: MoveToEndOfPreviousWord(); break;
                case TextEditAction.SelectLeft: SelectLeft(); break;
                case TextEditAction.SelectRight: SelectRight(); break;
                case TextEditAction.SelectUp: SelectUp(); break;
                case TextEditAction.SelectDown: SelectDown(); break;
                case TextEditAction.SelectTextStart: cursorIndex = 0; break;
                case TextEditAction.SelectTextEnd: SelectTextEnd(); break;
                case TextEditAction.ExpandSelectGraphicalLineStart: ExpandSelectGraphicalLineStart(); break;
                case TextEditAction.ExpandSelectGraphicalLineEnd: ExpandSelectGraphicalLineEnd(); break;
                case TextEditAction.SelectGraphicalLineStart: SelectGraphicalLineStart(); break;
                case TextEditAction.SelectGraphicalLineEnd: SelectGraphicalLineEnd(); break;
                case TextEditAction.SelectWordLeft: SelectWordLeft(); break;
                case TextEditAction.SelectWordRight: SelectWordRight(); break;
                case TextEditAction.SelectToEndOfPreviousWord: SelectToEndOfPreviousWord(); break;
                case TextEditAction.SelectToStartOfNextWord: SelectToStartOfNextWord(); break;
                case TextEditAction.SelectParagraphBackward: SelectParagraphBackward(); break;
                case TextEditAction.SelectParagraphForward: SelectParagraphForward(); break;
                case TextEditAction.Delete: return Delete();
                case TextEditAction.Backspace: return Backspace();
                case TextEditAction.DeleteWordBack: return DeleteWordBack();
                case TextEditAction.DeleteWordForward: return DeleteWordForward();
                case TextEditAction.Cut: return Cut();
                case TextEditAction.Copy: Copy(); break;
                case TextEditAction.Paste: return Paste();
                case TextEditAction.SelectAll: SelectAll(); break;
                case TextEditAction.SelectNone: SelectNone(); break;
                default:
                    Debug.Log("Text edit action not implemented: " + operation);
                    break;
            }
            return false;
        }

        static void MapKey(Hashtable table, string description, TextEditAction action) { table[Event.CreateKeyEvent(description)] = action; }

        static void InitKeyActions()
        {
            if (s_KeyActions == null)
                s_KeyActions = KeyActionsFor(Application.platform);
        }

        // The bindings every platform has, then those of the platform's group: the desktop-like
        // players (all but 2, 5 and 7) move by lines with control and command, the others by
        // words with control and command and by lines with home and end.
        internal static Hashtable KeyActionsFor(int platform)
        {
            Hashtable t = new Hashtable();
            MapKey(t, "left", TextEditAction.MoveLeft);
            MapKey(t, "right", TextEditAction.MoveRight);
            MapKey(t, "up", TextEditAction.MoveUp);
            MapKey(t, "down", TextEditAction.MoveDown);
            MapKey(t, "#left", TextEditAction.SelectLeft);
            MapKey(t, "#right", TextEditAction.SelectRight);
            MapKey(t, "#up", TextEditAction.SelectUp);
            MapKey(t, "#down", TextEditAction.SelectDown);
            MapKey(t, "delete", TextEditAction.Delete);
            MapKey(t, "backspace", TextEditAction.Backspace);
            MapKey(t, "#backspace", TextEditAction.Backspace);
            if (platform != 2 && platform != 5 && platform != 7)
            {
                MapKey(t, "^left", TextEditAction.MoveGraphicalLineStart);
                MapKey(t, "^right", TextEditAction.MoveGraphicalLineEnd);
                MapKey(t, "&left", TextEditAction.MoveWordLeft);
                MapKey(t, "&right", TextEditAction.MoveWordRight);
                MapKey(t, "&up", TextEditAction.MoveParagraphBackward);
                MapKey(t, "&down", TextEditAction.MoveParagraphForward);
                MapKey(t, "%left", TextEditAction.MoveGraphicalLineStart);
                MapKey(t, "%right", TextEditAction.MoveGraphicalLineEnd);
                MapKey(t, "%up", TextEditAction.MoveTextStart);
                MapKey(t, "%down", TextEditAction.MoveTextEnd);
                MapKey(t, "#home", TextEditAction.SelectTextStart);
                MapKey(t, "#end", TextEditAction.SelectTextEnd);
                MapKey(t, "#^left", TextEditAction.ExpandSelectGraphicalLineStart);
                MapKey(t, "#^right", TextEditAction.ExpandSelectGraphicalLineEnd);
                MapKey(t, "#^up", TextEditAction.SelectParagraphBackward);
                MapKey(t, "#^down", TextEditAction.SelectParagraphForward);
                MapKey(t, "#&left", TextEditAction.SelectWordLeft);
                MapKey(t, "#&right", TextEditAction.SelectWordRight);
                MapKey(t, "#&up", TextEditAction.SelectParagraphBackward);
                MapKey(t, "#&down", TextEditAction.SelectParagraphForward);
                MapKey(t, "#%left", TextEditAction.ExpandSelectGraphicalLineStart);
                MapKey(t, "#%right", TextEditAction.ExpandSelectGraphicalLineEnd);
                MapKey(t, "#%up", TextEditAction.SelectTextStart);
                MapKey(t, "#%down", TextEditAction.SelectTextEnd);
                MapKey(t, "%a", TextEditAction.SelectAll);
                MapKey(t, "%x", TextEditAction.Cut);
                MapKey(t, "%c", TextEditAction.Copy);
                MapKey(t, "%v", TextEditAction.Paste);
                MapKey(t, "^d", TextEditAction.Delete);
                MapKey(t, "^h", TextEditAction.Backspace);
                MapKey(t, "^b", TextEditAction.MoveLeft);
                MapKey(t, "^f", TextEditAction.MoveRight);
                MapKey(t, "^a", TextEditAction.MoveLineStart);
                MapKey(t, "^e", TextEditAction.MoveLineEnd);
                MapKey(t, "&delete", TextEditAction.DeleteWordForward);
                MapKey(t, "&backspace", TextEditAction.DeleteWordBack);
            }
            else
            {
                MapKey(t, "home", TextEditAction.MoveGraphicalLineStart);
                MapKey(t, "end", TextEditAction.MoveGraphicalLineEnd);
                MapKey(t, "%left", TextEditAction.MoveWordLeft);
                MapKey(t, "%right", TextEditAction.MoveWordRight);
                MapKey(t, "%up", TextEditAction.MoveParagraphBackward);
                MapKey(t, "%down", TextEditAction.MoveParagraphForward);
                MapKey(t, "^left", TextEditAction.MoveToEndOfPreviousWord);
                MapKey(t, "^right", TextEditAction.MoveToStartOfNextWord);
                MapKey(t, "^up", TextEditAction.MoveParagraphBackward);
                MapKey(t, "^down", TextEditAction.MoveParagraphForward);
                MapKey(t, "#^left", TextEditAction.SelectToEndOfPreviousWord);
                MapKey(t, "#^right", TextEditAction.SelectToStartOfNextWord);
                MapKey(t, "#^up", TextEditAction.SelectParagraphBackward);
                MapKey(t, "#^down", TextEditAction.SelectParagraphForward);
                MapKey(t, "#home", TextEditAction.SelectGraphicalLineStart);
                MapKey(t, "#end", TextEditAction.SelectGraphicalLineEnd);
                MapKey(t, "^delete", TextEditAction.DeleteWordForward);
                MapKey(t, "^backspace", TextEditAction.DeleteWordBack);
                MapKey(t, "^a", TextEditAction.SelectAll);
                MapKey(t, "^x", TextEditAction.Cut);
                MapKey(t, "^c", TextEditAction.Copy);
                MapKey(t, "^v", TextEditAction.Paste);
                MapKey(t, "#delete", TextEditAction.Cut);
                MapKey(t, "^insert", TextEditAction.Copy);
                MapKey(t, "#insert", TextEditAction.Paste);
            }
            return t;
        }

        // ---- Drawing

        // The editor's repaint: the text (with an input method's composition inserted at the
        // cursor), scrolled to keep the cursor in view, with its selection and cursors.
        public void DrawCursor(string newText)
        {
            string oldText = content.text;
            string composition = Input.compositionString;
            int c = Math.Min(cursorIndex, newText.Length);
            int s = Math.Min(selectIndex, newText.Length);
            if (!string.IsNullOrEmpty(composition))
                content.text = newText.Substring(0, c) + composition + newText.Substring(s);
            else
                content.text = newText;
            graphicalCursorPos = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), content, cursorIndex);
            float lineHeight = style.lineHeight;
            Input.compositionCursorPos = graphicalCursorPos + new Vector2(position.x, position.y + lineHeight);
            EdgeOffsets padding = style.padding;
            Rect r = new Rect(position.x + padding.left, position.y + padding.top, position.width - padding.horizontalTotal, position.height - padding.verticalTotal);
            Vector2 size = style.CalcSize(content);
            if (size.x < r.width)
                scrollOffset.x = 0;
            else
            {
                if (graphicalCursorPos.x + 1 > scrollOffset.x + r.width)
                    scrollOffset.x = graphicalCursorPos.x - r.width;
                if (graphicalCursorPos.x < scrollOffset.x + padding.left)
                    scrollOffset.x = graphicalCursorPos.x - padding.left;
            }
            if (size.y < r.height)
                scrollOffset.y = 0;
            else
            {
                if (graphicalCursorPos.y + lineHeight > scrollOffset.y + r.height + padding.top)
                    scrollOffset.y = graphicalCursorPos.y - r.height - padding.top + lineHeight;
                if (graphicalCursorPos.y < scrollOffset.y + padding.top)
                    scrollOffset.y = graphicalCursorPos.y - padding.top;
            }
            if (scrollOffset.y > 0 && size.y - scrollOffset.y < r.height)
                scrollOffset.y = size.y - r.height - padding.top - padding.bottom;
            if (scrollOffset.y < 0)
                scrollOffset.y = 0;
            style.contentOffset = -scrollOffset;
            style.clipOffset = scrollOffset;
            if (!string.IsNullOrEmpty(composition))
                style.DrawWithTextSelection(position, content, controlID, cursorIndex, cursorIndex + composition.Length, true);
            else
                style.DrawWithTextSelection(position, content, controlID, cursorIndex, selectIndex);
            if (altCursorIndex != -1)
                style.DrawCursor(position, content, controlID, altCursorIndex);
            style.contentOffset = Vector2.zero;
            style.clipOffset = Vector2.zero;
            content.text = oldText;
        }
    }
}
