/*
 * Numbers the purposes an allocation can have, so that a label can index the manager's route table
 * and the name table directly. The values run without gaps from 0, and the build stops if one of
 * the pinned ones moves.
 */
#pragma once

// The purpose of an allocation; through the allocation manager's table it chooses
// the allocator that serves it. 0 to 85 are the built-in labels.
enum MemoryLabel : int
{
    // Only the first value is written out; the others count up from it, so inserting a label
    // shifts those after it.
    kMemDefault = 0, kMemPermanent, kMemNewDelete, kMemMallocFree, kMemThread, kMemPVS, kMemManager,
    kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemParticles,
    kMemTexture, kMemShader, kMemTextureCache, kMemGfxDevice, kMemGfxThread, kMemAnimation, kMemAudio,
    kMemAudioData, kMemAudioProcessing, kMemFMOD, kMemFMODStream, kMemFMODSample, kMemFMODExtraDSP, kMemFont,
    kMemPhysics, kMemSerialization, kMemInput, kMemIO, kMemIO2, kMemThreadStack, kMemTextAsset,
    kMemGarbageCollector, kMemGLib, kMemGLibImage, kMemRizi, kMemRiziCode, kMemBaseObject, kMemResource,
    kMemRenderer, kMemTransform, kMemFile, kMemTempOverflow, kMemNetwork, kMemWebCam, kMemProfiler,
    kMemMemoryProfiler, kMemMemoryProfilerString, kMemCulling, kMemSkinning, kMemTerrain, kMemShadow, kMemSTL,
    kMemString, kMemStaticString, kMemDynamicArray, kMemUTF16String, kMemUtility, kMemCurl, kMemPoolAlloc,
    kMemNavigation, kMemAssetServerCache, kMemTypeTree, kMemScriptManager, kMemSubstance, kMemSprites,
    kMemClusterRenderer, kMemEditorGui, kMemEditorUtility, kMemVersionControl, kMemUndoBuffer, kMemUndo,
    kMemAssetDatabase, kMemPreviewImage, kMemAssetImporter, kMemFBXImporter, kMemTempAlloc, kMemPS3VideoMemory,
    kMemPS3RingBuffers, kMemPS3RSXBuffers, kMemPS3DelayedRelease, kMemPSP2GXMBuffers, kMemPSP2GXMVertexData,
    kMemWinRTTLS,
    // Being last, it equals the number of labels, and it serves as table size, loop bound and
    // range check.
    kMemLabelCount, // 86: no label, no allocator
};

// Pinned points along the list: a label inserted or removed ahead of one of them changes its value
// and fails here.
static_assert(kMemTempOverflow == 44 && kMemMemoryProfiler == 48 && kMemStaticString == 56 &&
                  kMemDynamicArray == 57 && kMemUtility == 59 && kMemPoolAlloc == 61 && kMemTempAlloc == 78 &&
                  kMemLabelCount == 86,
              "memory label values are fixed");

// Name of a label for reports; "Custom" above 85.
const char* GetMemoryLabelName(int label);
