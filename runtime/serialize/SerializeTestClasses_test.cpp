// The transfer operations of the test classes shared by the serialization tests.
#include "runtime/serialize/SerializeTestSupport.h"

namespace serialize_test
{
IMPLEMENT_OBJECT_SERIALIZE(TestObject)
IMPLEMENT_OBJECT_SERIALIZE(TestOther)
IMPLEMENT_OBJECT_SERIALIZE(TestScripted)
}
