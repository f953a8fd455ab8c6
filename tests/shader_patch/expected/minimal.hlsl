// SrSceneResolution v1: exact host-to-guest pixels and per-binding guest grids.
cbuffer SrSceneResolution : register(b6, space4)
{
    float2 g_SrScenePixelScale;
    uint2 g_SrSceneReserved;
    uint4 g_SrSceneTextureGrids[16];
};

#define ZEMRA_RECOMP
float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)
{
    if (resourceDescriptorIndex & 0x40000000u)
        return float2(g_SrSceneTextureGrids[(resourceDescriptorIndex >> 16) & 15u].xy);
    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);
}

float2 guestPixel(float4 iPos)
{
    return iPos.xy * g_SrScenePixelScale;
}

uint g_SpecConstants() { return g_SpecConstantsRuntime; }
