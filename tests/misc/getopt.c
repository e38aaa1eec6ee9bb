/* getopt, getopt_long, getopt_long_only and getsubopt. */
#define _GNU_SOURCE
#include <getopt.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "check.h"

/* Drives the getopt family through small argument vectors, checking return values together with
   optarg, optind and optopt. Every parsing block calls reset, builds av and ac with this macro,
   then steps the parser call by call, so the checks depend on their order. The macro declares two
   variables, hence a scope for each case, and ac leaves out the final null: two arguments give ac
   3. */
#define ARGV(...) char *av[] = {"prog", __VA_ARGS__, 0}; int ac = (int)(sizeof av / sizeof av[0]) - 1

/* An optind of 0 rather than 1 makes glibc and musl start afresh, dropping any position kept
   inside a cluster such as "-abc". Zero in opterr silences the diagnostics. */
static void reset(void) { optind = 0; opterr = 0; optarg = 0; optopt = 0; }

int main(void) {
  {
    reset(); ARGV("-abc", "-d", "val", "file");
    CHECK_INT(getopt(ac, av, "ab:d:"), 'a');
    CHECK_INT(getopt(ac, av, "ab:d:"), 'b');
    /* Since b takes an argument, the rest of the cluster is its value, not an option c. */
    CHECK_STR(optarg, "c");
    CHECK_INT(getopt(ac, av, "ab:d:"), 'd');
    CHECK_STR(optarg, "val");
    CHECK_INT(getopt(ac, av, "ab:d:"), -1);
    CHECK_INT(optind, 4);
  }
  { /* a lone dash stays; a double dash is consumed */
    reset(); ARGV("-", "x");
    CHECK_INT(getopt(ac, av, "a"), -1);
    CHECK_INT(optind, 1);
  }
  {
    reset(); ARGV("--", "-a");
    CHECK_INT(getopt(ac, av, "a"), -1);
    /* Index 2 is "-a", which after the double dash is an operand and is not parsed. */
    CHECK_INT(optind, 2);
  }
  { /* errors, the colon rule, optional arguments */
    reset(); ARGV("-z", "-a");
    CHECK_INT(getopt(ac, av, "a:"), '?');
    CHECK_INT(optopt, 'z');
    /* Without a leading colon in the option string, a missing argument gives the same '?' as an
       unknown option; the next case has the colon and gets ':'. */
    CHECK_INT(getopt(ac, av, "a:"), '?');
    CHECK_INT(optopt, 'a');
  }
  {
    reset(); ARGV("-a");
    CHECK_INT(getopt(ac, av, ":a:"), ':');
    CHECK_INT(optopt, 'a');
  }
  {
    reset(); ARGV("-ofoo", "-o", "bar");
    CHECK_INT(getopt(ac, av, "o::"), 'o');
    CHECK_STR(optarg, "foo");
    CHECK_INT(getopt(ac, av, "o::"), 'o');
    /* An optional argument counts only when attached, so "bar" is left as the operand at index 3. */
    CHECK(optarg == 0);
    CHECK_INT(optind, 3);
  }
  {
    reset(); ARGV("-a", "file", "-b");
    CHECK_INT(getopt(ac, av, "-ab"), 'a');
    /* The leading '-' in the option string returns operands in place, as value 1 with the text in
       optarg. */
    CHECK_INT(getopt(ac, av, "-ab"), 1);
    CHECK_STR(optarg, "file");
    CHECK_INT(getopt(ac, av, "-ab"), 'b');
  }
  { /* long options: abbreviations, ambiguity, arguments, flags */
    int flag = 0, idx = -1;
    struct option opts[] = {{"verbose", 0, 0, 'v'}, {"version", 0, 0, 'V'}, {"name", 1, 0, 'n'},
                            {"level", 2, 0, 'l'}, {"quiet", 0, &flag, 42}, {0, 0, 0, 0}};
    /* "--verb" fits only verbose, while "--ver" fits version too and is refused. The bare
       "--level" does not take the following word, and "--verbose=1" fails because verbose accepts
       no argument, with optopt holding its 'v'. */
    reset(); ARGV("--verb", "--ver", "--name=x", "--name", "y", "--level", "--level=3", "--quiet", "--nope",
                  "--verbose=1");
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), 'v');
    CHECK_INT(idx, 0);
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), '?');
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), 'n');
    CHECK_STR(optarg, "x");
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), 'n');
    CHECK_STR(optarg, "y");
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), 'l');
    CHECK(optarg == 0);
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), 'l');
    CHECK_STR(optarg, "3");
    /* An entry with a flag pointer returns 0 and stores its value, 42, through the pointer. */
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), 0);
    CHECK_INT(flag, 42);
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), '?');
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), '?');
    CHECK_INT(optopt, 'v');
    CHECK_INT(getopt_long(ac, av, "", opts, &idx), -1);
  }
  { /* permutation: a -x b becomes -x a b with optind 2 */
    reset(); ARGV("a", "-x", "b");
    CHECK_INT(getopt_long(ac, av, "x", 0, 0), 'x');
    CHECK_INT(optind, 2);
    /* Checked before the call that returns -1: the reordering must already be done when 'x' is
       returned. */
    CHECK_STR(av[1], "-x");
    CHECK_STR(av[2], "a");
    CHECK_STR(av[3], "b");
    CHECK_INT(getopt_long(ac, av, "x", 0, 0), -1);
    /* an option with a separate argument moves as a pair */
  }
  {
    reset(); ARGV("one", "two", "-n", "val", "three");
    struct option opts[] = {{"n", 1, 0, 'n'}, {0, 0, 0, 0}};
    CHECK_INT(getopt_long(ac, av, "n:", opts, 0), 'n');
    CHECK_STR(optarg, "val");
    CHECK_INT(optind, 3);
    CHECK_STR(av[1], "-n");
    CHECK_STR(av[2], "val");
    CHECK_STR(av[3], "one");
    CHECK_STR(av[4], "two");
  }
  { /* long-only: single dash long names, and a one-letter name that is a short option */
    struct option opts[] = {{"width", 1, 0, 'w'}, {"x", 0, 0, 'X'}, {0, 0, 0, 0}};
    reset(); ARGV("-width", "10", "-x", "-wid=5");
    CHECK_INT(getopt_long_only(ac, av, "x", opts, 0), 'w');
    CHECK_STR(optarg, "10");
    /* Both the short option x and the long name "x" fit; the short one wins, giving 'x' and not
       'X'. */
    CHECK_INT(getopt_long_only(ac, av, "x", opts, 0), 'x');
    CHECK_INT(getopt_long_only(ac, av, "x", opts, 0), 'w');
    CHECK_STR(optarg, "5");
  }
  { /* getsubopt */
    /* A writable array, because getsubopt ends each token in place and moves p past it. It returns
       the token's index, or -1 for "bogus". */
    char text[] = "ro,size=10,bogus";
    char *const tokens[] = {"ro", "size", 0};
    char *p = text, *value;
    CHECK_INT(getsubopt(&p, tokens, &value), 0);
    CHECK(value == 0);
    CHECK_INT(getsubopt(&p, tokens, &value), 1);
    CHECK_STR(value, "10");
    CHECK_INT(getsubopt(&p, tokens, &value), -1);
    CHECK_INT(*p, 0);
  }
  return check_finish();
}
