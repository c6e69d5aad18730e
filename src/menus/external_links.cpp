// The build's link settings, passed in as compile definitions.
#include "menus/external_links.h"

#ifndef LOOKABOUT_URL_STORE
// Gathers the link settings into one struct, with an empty string for each one the build leaves
// undefined.
#define LOOKABOUT_URL_STORE ""
#endif
#ifndef LOOKABOUT_URL_BETA
#define LOOKABOUT_URL_BETA ""
#endif
#ifndef LOOKABOUT_URL_DEVELOPER
#define LOOKABOUT_URL_DEVELOPER ""
#endif
#ifndef LOOKABOUT_URL_SOCIAL
#define LOOKABOUT_URL_SOCIAL ""
#endif
#ifndef LOOKABOUT_URL_PRIVACY
#define LOOKABOUT_URL_PRIVACY ""
#endif

ExternalLinks ExternalLinks::compiledIn() {
    // Filled by position: keep the struct's field order, since swapped strings would still
    // compile.
    return {LOOKABOUT_URL_STORE, LOOKABOUT_URL_BETA, LOOKABOUT_URL_DEVELOPER, LOOKABOUT_URL_SOCIAL,
            LOOKABOUT_URL_PRIVACY};
}
