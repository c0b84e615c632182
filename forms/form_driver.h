// The form driver: shows a declared form and lets the user edit it until a hot key ends it.
// RunForm draws every field (label, brackets, empty cells, initial value) and makes field 1
// current; EditFields then calls the field editor until Done is set. Afterwards the values
// array holds the edited values, Result the command word of the ending hot key ("ENTER" on a
// form without hot keys), and the cursor has the shape of scan lines 10-11.
//
// RunForm draws InitialValue, not the values array: callers declare each field with its
// current value as the initial value. InsertMode, Touched and CursorColumn are not reset, so
// running the same declared form again continues with them.
#pragma once

#include "forms/form_definition.h"

namespace forms {

// A form without fields draws nothing, reads no key and ends at once: Done, with an empty
// Result.
void RunForm(PageValues& values, FormRecord& form);
// The editing loop of RunForm.
void EditFields(PageValues& values, FormRecord& form);

}  // namespace forms
