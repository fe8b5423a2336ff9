#include "permissions/file_scopes.h"
