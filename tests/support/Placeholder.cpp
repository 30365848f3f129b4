// Does nothing when called: the body is empty.
void talvon_support_placeholder() {}
