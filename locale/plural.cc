// A recursive-descent evaluator over unsigned long values for the plural
// rules of .mo catalogs.  Parsing and evaluation go together; a nesting
// budget bounds the recursion.
#include "locale/plural.h"

namespace tarn {
namespace {

constexpr unsigned long all_ones = ~0UL;

struct evaluator {
  const char* p;
  unsigned long n;
  int budget;
  bool failed = false;
  int skipping = 0;  // inside the branch of a conditional that is not taken

  static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  void skip() {
    while (is_space(*p)) p++;
  }
  unsigned long error() {
    failed = true;
    return 0;
  }
  bool nest() {
    if (--budget <= 0) {
      failed = true;
      return false;
    }
    return true;
  }

  unsigned long primary() {
    if (failed || !nest()) return 0;
    unsigned long v;
    if (*p == '!') {
      p++;
      skip();
      v = !primary();
    } else if (*p == '(') {
      p++;
      skip();
      v = conditional();
      if (*p != ')') return error();
      p++;
      skip();
    } else if (*p >= '0' && *p <= '9') {
      v = 0;
      while (*p >= '0' && *p <= '9') {
        unsigned d = static_cast<unsigned>(*p++ - '0');
        v = v > (all_ones - d) / 10 ? all_ones : v * 10 + d;
      }
      if (v == all_ones) return error();
      skip();
    } else if (*p == 'n') {
      p++;
      skip();
      v = n;
    } else {
      return error();
    }
    budget++;
    return v;
  }

  // The operator at `level` (1 loosest ... 6 tightest) that starts at p, or
  // 0; its length goes to *length.
  int op_at(int level, int* length) {
    char c = p[0], d = p[1];
    *length = 2;
    switch (level) {
      case 1: return c == '|' && d == '|' ? 'o' : 0;
      case 2: return c == '&' && d == '&' ? 'a' : 0;
      case 3: return (c == '=' || c == '!') && d == '=' ? c : 0;
      case 4:
        if ((c == '<' || c == '>') && d == '=') return c == '<' ? 'l' : 'g';
        *length = 1;
        return c == '<' || c == '>' ? c : 0;
      case 5: *length = 1; return c == '+' || c == '-' ? c : 0;
      default: *length = 1; return c == '*' || c == '/' || c == '%' ? c : 0;
    }
  }

  unsigned long binary(int level) {
    if (level > 6) return primary();
    unsigned long a = binary(level + 1);
    int length;
    while (!failed) {
      int op = op_at(level, &length);
      if (!op) break;
      p += length;
      skip();
      // The right operand of || and && is not evaluated when the left one
      // decides, as in C.
      int decided = (op == 'o' && a) || (op == 'a' && !a);
      skipping += decided;
      unsigned long b = binary(level + 1);
      skipping -= decided;
      if (failed) break;
      switch (op) {
        case 'o': a = a || b; break;
        case 'a': a = a && b; break;
        case '=': a = a == b; break;
        case '!': a = a != b; break;
        case 'l': a = a <= b; break;
        case 'g': a = a >= b; break;
        case '<': a = a < b; break;
        case '>': a = a > b; break;
        case '+': a = a + b; break;
        case '-': a = a - b; break;
        case '*': a = a * b; break;
        case '/':
        case '%':
          if (!b) {
            if (!skipping) return error();
            a = 0;
          } else {
            a = op == '/' ? a / b : a % b;
          }
          break;
      }
    }
    return a;
  }

  unsigned long conditional() {
    if (failed || !nest()) return 0;
    unsigned long c = binary(1);
    if (!failed && *p == '?') {
      p++;
      skip();
      // Both branches are parsed; only the one taken is evaluated (a
      // division by zero in the other is no error).
      skipping += !c;
      unsigned long a = conditional();
      skipping -= !c;
      if (failed || *p != ':') return error();
      p++;
      skip();
      skipping += !!c;
      unsigned long b = conditional();
      skipping -= !!c;
      c = c ? a : b;
    }
    budget++;
    return c;
  }
};

}  // namespace

unsigned long plural_rule_eval(const char* rule, unsigned long n) {
  evaluator e{rule, n, 100};
  e.skip();
  unsigned long v = e.conditional();
  if (e.failed || *e.p != ';') return all_ones;
  return v;
}

}  // namespace tarn
