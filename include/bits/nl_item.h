#ifndef __TARN_BITS_NL_ITEM_H
#define __TARN_BITS_NL_ITEM_H
/* An item of nl_langinfo: category * 65536 + index within the category. */
typedef int nl_item;
#endif
