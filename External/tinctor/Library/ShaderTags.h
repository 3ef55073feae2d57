#pragma once

// Tag names and tag values ("Queue", "LightMode", their values) interned as
// small IDs, so tags are stored and compared as numbers. Letter case does not
// matter; the first spelling interned is the one named back. Main thread only.

// The text's ID; a new text gets the number of texts interned before it.
int GetShaderTagID(const char* text);
// The first spelling of the ID's text; "<unknown tag>" for an ID never handed out.
const char* GetShaderTagName(int id);
// Empties the table (the language's clean-up); IDs start again at 0.
void ClearShaderTags();
