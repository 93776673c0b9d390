// The argument count and vector the process was started with, kept unchanged.
#pragma once

void set_process_arguments(int count, char** vector);
int process_argument_count();
char** process_argument_vector();
