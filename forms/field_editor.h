// The field editor: edits the current field of a running form. It shows the field as
// current, waits for keys while it keeps the ticker and the mouse alive, and handles each
// key: editing keys change the value in place and on the screen, navigation keys and mouse
// clicks change the current field, and hot keys end the form.
//
// One call returns whenever the current field changes, the form ends (Done and Result), or a
// key needs the field to be entered afresh; the form driver then calls it again for whatever
// field is current. The cursor offset inside the value is rebuilt at each entry from the
// field's CursorColumn and Touched.
#pragma once

#include <string_view>

#include "forms/form_definition.h"

namespace forms {

// Edits element CurrentField of values. On a form without fields it ends the form at once
// with an empty Result; a CurrentField outside the fields makes field 1 current.
void EditField(PageValues& values, FormRecord& form);

// The rules by which a field takes a typed character, for callers that fill a field's value
// without the editor: whether a field with these allowed characters (empty: any) takes ch
// (never Ctrl-Z, which ends a file's content), and a letter as an upper-case field stores it.
bool FieldTakes(std::string_view allowedChars, char ch);
char UpperLetter(char ch);

}  // namespace forms
