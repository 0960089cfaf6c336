#ifndef RECEIVER_RECEIVER_PLIST_H
#define RECEIVER_RECEIVER_PLIST_H
/* The property-list library (libplist 2.2), loaded by name at run time; callers go through the binding. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* plist_t;
typedef void* plist_dict_iter;

#define RECEIVER_PLIST_BOOLEAN 0
#define RECEIVER_PLIST_UINT 1
#define RECEIVER_PLIST_REAL 2
#define RECEIVER_PLIST_STRING 3
#define RECEIVER_PLIST_ARRAY 4
#define RECEIVER_PLIST_DICT 5
#define RECEIVER_PLIST_DATA 7

typedef struct {
    void (*plist_from_bin)(const char* bin, uint32_t length, plist_t* plist);
    plist_t (*plist_new_dict)(void);
    uint32_t (*plist_dict_get_size)(plist_t node);
    void (*plist_get_string_val)(plist_t node, char** value);
    void (*plist_get_real_val)(plist_t node, double* value);
    plist_t (*plist_dict_get_item)(plist_t node, const char* key);
    void (*plist_free)(plist_t plist);
    void (*plist_free_string_val)(char* value);
    void (*plist_to_xml)(plist_t plist, char** xml, uint32_t* length);
    void (*plist_dict_new_iter)(plist_t node, plist_dict_iter* iter);
    void (*plist_dict_next_item)(plist_t node, plist_dict_iter iter, char** key, plist_t* value);
    void (*plist_get_data_val)(plist_t node, char** value, uint64_t* length);
    uint32_t (*plist_array_get_size)(plist_t node);
    plist_t (*plist_array_get_item)(plist_t node, uint32_t index);
    int (*plist_get_node_type)(plist_t node);
    void (*plist_get_uint_val)(plist_t node, uint64_t* value);
    void (*plist_to_bin)(plist_t plist, char** bin, uint32_t* length);
    void (*plist_from_xml)(const char* xml, uint32_t length, plist_t* plist);
    void (*plist_get_bool_val)(plist_t node, uint8_t* value);
} receiver_plist_binding;

/* 1 when bound (or already bound), 0 when the library or one of its entry points is missing. Called once on
 * the owner's thread before the servers start. */
int receiver_plist_init(void);
/* The bound entry points, null before a successful receiver_plist_init. */
const receiver_plist_binding* receiver_plist(void);

/* The binary form of a text property list (malloc'd, *length set), or null when unbound or unparsable. */
char* receiver_plist_xml_to_bin(const char* xml, uint32_t* length);

/* Test seam: the library file to load (null restores libplist-2.0.so.3), and unbinding. */
void receiver_plist_set_library_file(const char* file);
void receiver_plist_unbind(void);

#ifdef __cplusplus
}
#endif

#endif
