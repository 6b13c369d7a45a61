#include "accounting_layouts/layouts_destino.h"

#include <gtest/gtest.h>
