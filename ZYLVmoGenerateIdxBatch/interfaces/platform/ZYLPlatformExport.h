// Export and import of the platform's symbols, and the few system types its interfaces use: the one
// header of the interfaces that asks which system it is on. ZYLPLATFORM_STATIC: linked with the
// platform's static copy (white-box tests), so nothing is imported.
#pragma once

#include <sys/stat.h>

#if defined(_WIN32) && defined(ZYLPLATFORM_STATIC)
#define ZYLPLATFORM_API
#elif defined(_WIN32)
#if defined(ZYLPLATFORM_BUILDING)
#define ZYLPLATFORM_API __declspec(dllexport)
#else
#define ZYLPLATFORM_API __declspec(dllimport)
#endif
#else
#define ZYLPLATFORM_API __attribute__((visibility("default")))
#endif

#if defined(_WIN32)
#include <wtypes.h>  // BSTR, OLECHAR, HRESULT
#else
#include <cstdint>
// BSTR is UTF-16 on every platform: a length-prefixed, zero-terminated array of 16-bit units.
typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef std::int32_t HRESULT;
#endif

// The file status record that ZYLGetFileInfo fills.
#if defined(_WIN32)
typedef struct _stat64 ZYLStatRecord;
#else
typedef struct stat ZYLStatRecord;
#endif
