#pragma once

// Lets the allocator keep freed memory for reuse rather than hand it back to the system after
// every large free. Writing a PDF allocates and frees compression buffers of a few hundred
// kilobytes for every page; with the C library's adaptive limits each of them went back to the
// system and came again, a system call and a run of page faults per page, which made that churn
// most of the time of a long PDF. Called once at start-up, before any work.
void KeepFreedMemoryForReuse();
