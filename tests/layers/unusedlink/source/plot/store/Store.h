// The store of the small tree.
#pragma once
