// The root search's record and the control of the running search.
#include "search/root_record.h"

RootSearch root_state;
RootLines root_lines;
SearchControl search_control;
