#include "accounting_layouts/layouts_contabeis.h"

#include <gtest/gtest.h>
