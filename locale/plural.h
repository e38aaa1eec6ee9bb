// The evaluator of gettext plural rules ("n != 1;", "n%10==1 && n%100!=11 ? 0 : 1;").
#pragma once

namespace tarn {

// The value of the C-like expression `rule` (which must end at a ';') for
// the count `n`; the all-ones value when the rule is malformed, divides by
// zero or nests too deeply.
unsigned long plural_rule_eval(const char* rule, unsigned long n);

}  // namespace tarn
