// The one loop every job uses stands below the display jobs, with the
// readers' view of the database (database/records_in_period.h), so that
// the viewer, which may not include reports/, reads through it too.
#pragma once

#include "database/records_in_period.h"
