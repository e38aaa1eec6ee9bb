// The time globals of the standards; the zone ones are also known under a
// second name.  They live apart from the code that writes them so that the
// library reaches them through the global offset table, as it must when a
// program holds copies of them.
#include <time.h>

extern "C" {
__attribute__((visibility("default"))) char* tzname[2] = {const_cast<char*>("UTC"), const_cast<char*>("UTC")};
__attribute__((visibility("default"))) long timezone = 0;
__attribute__((visibility("default"))) int daylight = 0;
__attribute__((visibility("default"), alias("tzname"))) extern char* __tzname[2];
__attribute__((visibility("default"), alias("timezone"))) extern long __timezone;
__attribute__((visibility("default"), alias("daylight"))) extern int __daylight;
__attribute__((visibility("default"))) int getdate_err = 0;
}
