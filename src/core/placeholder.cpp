namespace kadrel { int versao_placeholder() { return 0; } }
