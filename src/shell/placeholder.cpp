namespace kadrel { int shell_placeholder() { return 0; } }
