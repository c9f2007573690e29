/* What our copy of musl's maths takes from musl's <features.h>, for the
   Windows build: its internal names need no marking in a static program. */
#pragma once
#define hidden
