// The processes other than 0 of the cluster build: their whole run after the start-up.
#pragma once

void silence_output();      // first of all: mpirun would pass their output to the interface
int run_cluster_worker();   // returns the exit status once process 0 has ended
