#include "accounting_layouts/layouts_destino.h"
