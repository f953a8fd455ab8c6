// SrSceneResolution v1: exact host-to-guest pixels and per-binding guest grids.
cbuffer SrSceneResolution : register(b6, space4)
{
    float2 g_SrScenePixelScale;
    uint2 g_SrSceneReserved;
    uint4 g_SrSceneTextureGrids[16];
};

#define ZEMRA_RECOMP
// Copy pass: reads the colour texture at the guest pixel.
#define texture emitterTexture
#define TEX_SCALE(index) g_TextureScales[(index) & 3u].xy

[[vk::constant_id(0)]] const uint g_SpecConstantsRuntime = 0u;
uint g_SpecConstants();

cbuffer EmitterPixelConstants : register(b0, space0)
{
    float2 g_PixelPosScale;
    uint g_ColorDescriptorIndex;
    float4 g_TextureScales[4];
};

Texture2D<float4> g_ColorTexture : register(t0, space0);

uint2 getTexture2DDimensions(Texture2D<float4> texture)
{
    uint width, height;
    texture.GetDimensions(width, height);
    return uint2(width, height);
}

float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)
{
    if (resourceDescriptorIndex & 0x40000000u)
        return float2(g_SrSceneTextureGrids[(resourceDescriptorIndex >> 16) & 15u].xy);
    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);
}

float4 main(float4 iPos : SV_Position) : SV_Target0
{
    float2 size = getGuestTexture2DDimensions(g_ColorDescriptorIndex, g_ColorTexture);
    int2 texel = int2(min(iPos.xy * g_SrScenePixelScale, size - 1.0));
    return g_ColorTexture.Load(int3(texel, 0)) * float(g_SpecConstants() & 255u);
}

uint g_SpecConstants() { return g_SpecConstantsRuntime; }
