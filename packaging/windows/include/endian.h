/* The byte order, as the C library of Linux names it, for our copy of
   musl's maths in the Windows build (mingw-w64 has no <endian.h>). */
#pragma once
#define __LITTLE_ENDIAN __ORDER_LITTLE_ENDIAN__
#define __BIG_ENDIAN __ORDER_BIG_ENDIAN__
#define __BYTE_ORDER __BYTE_ORDER__
