// The cluster's two settings, accepted by every build.
#include "search/cluster.h"

std::atomic<int32_t> cluster_depth{8};
std::atomic<int32_t> message_poll_nodes{200};
